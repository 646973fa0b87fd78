#pragma once

#include "Modulation/ModulationSource.h"

#include <vector>

namespace Corvane
{
/** A built-in source whose value is a plain function of the data: the counts, tempo, note and
    velocity sources, the gate flags, and the four-output performance sources (whose outputs are
    named by suffixes). Single-output sources have no suffixes. */
class ComputedModulationSource : public ModulationSource
{
public:
    /** Computes one output's four lanes from the data. */
    using Function = Lanes (*) (const ModulationSourceData& data, std::int32_t outputIndex);

    /** Makes a single-output source, or one output per suffix. */
    ComputedModulationSource (std::string name, Function function, std::vector<const char*> outputSuffixes = {});

    /** The function's value. */
    Lanes getValue (const ModulationSourceData& data, std::int32_t outputIndex) const override;
    /** Output 0, or one output per suffix. */
    bool hasOutput (std::int32_t outputIndex) const override;
    /** The name, with the suffix of the id's output when the source has suffixes. */
    std::string getName (std::int32_t id) const override;

private:
    Function function;
    std::vector<const char*> outputSuffixes;
};

} // namespace Corvane
