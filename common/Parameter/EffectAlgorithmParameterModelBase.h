#pragma once

#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
class EffectParameterModelBase;

/** The base of the models written for one effect algorithm: the section "Algorithm" whose help
    is the algorithm's, and whose connections accept the slot's modulation sources. */
class EffectAlgorithmParameterModelBase : public ParameterModelSection
{
public:
    /** The model of the algorithm named algorithmName in the slot parent. */
    EffectAlgorithmParameterModelBase (EffectParameterModelBase* parent, const juce::String& algorithmName);

    /** None for "Wet/Dry" and the trigger sources (the section's answer), else the slot's sources. */
    const juce::SparseSet<int>* getAllowedModulationSources (ParameterConnection& connection) override;

    /** The algorithm's name: the first effect type the model serves. */
    const juce::String& getAlgorithmName() const noexcept { return algorithmName; }

private:
    juce::String algorithmName;
};
} // namespace Corvane::Common
