#include "common/Parameter/GlobalParameterModel.h"

namespace Corvane::Common
{
GlobalParameterModel::GlobalParameterModel (ParameterModelSection* parent, const juce::String& name)
    : ParameterModelSection (parent, "Global"), productName (name)
{
    setHelpSectionName ("GlobalSettings");
}
} // namespace Corvane::Common
