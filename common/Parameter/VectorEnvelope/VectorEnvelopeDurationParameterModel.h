#pragma once

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common::VectorEnvelopeModels
{
/** One duration of the vector envelope, between two positions: as time or as note and multiplier,
    named by a label ("Dur 1-2 Note Mult"). The section itself has no name. */
class DurationParameterModel : public ParameterModelSection
{
public:
    /** The duration labelled label below the envelope parent. */
    DurationParameterModel (ParameterModelSection* parent, const juce::String& label);
    ~DurationParameterModel() override;

    /** The section base's, then time, note and multiplier with the prefix's first "Perf " removed. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

private:
    ModulatableParameterConnection time;
    ModulatableParameterConnection note;
    ModulatableParameterConnection noteMultiplier;
};
} // namespace Corvane::Common::VectorEnvelopeModels
