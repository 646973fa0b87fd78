#pragma once

#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of one layer's program, with the modulation sources program parameters accept.
    Stand-in: the program's connections and effect slots come later. */
class ProgramParameterModel : public ParameterModelSection
{
public:
    /** The section "Program" below parent. */
    explicit ProgramParameterModel (ParameterModelSection* parent);

    /** The program's set for every connection below it that no section answers for. */
    const juce::SparseSet<int>* getAllowedModulationSources (ParameterConnection& connection) override;

    /** The program's patch section. */
    virtual ParameterModelSection* getPatchModel() = 0;

private:
    juce::SparseSet<int> allowedSources;
};
} // namespace Corvane::Common
