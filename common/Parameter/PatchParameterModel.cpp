#include "common/Parameter/PatchParameterModel.h"

namespace Corvane::Common
{
PatchParameterModel::PatchParameterModel (ParameterModelSection* parent) : ParameterModelSection (parent, "Patch")
{
    // The reverb's and the effect slots' edit sources are out.
    allowedSources.addRange ({ 0, 959 });
    allowedSources.removeRange ({ 256, 259 });
    allowedSources.removeRange ({ 293, 302 });
}

const juce::SparseSet<int>* PatchParameterModel::getAllowedModulationSources (ParameterConnection&)
{
    return &allowedSources;
}
} // namespace Corvane::Common
