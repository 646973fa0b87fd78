#include "common/Parameter/ProgramParameterModel.h"

namespace Corvane::Common
{
ProgramParameterModel::ProgramParameterModel (ParameterModelSection* parent) : ParameterModelSection (parent, "Program")
{
    // The reverb's edit sources and the effect slots' own sources are out.
    allowedSources.addRange ({ 0, 256 });
    allowedSources.addRange ({ 259, 293 });
    allowedSources.addRange ({ 302, 575 });
}

const juce::SparseSet<int>* ProgramParameterModel::getAllowedModulationSources (ParameterConnection&)
{
    return &allowedSources;
}
} // namespace Corvane::Common
