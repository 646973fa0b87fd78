#include "common/Parameter/LayerParameterModel.h"

namespace Corvane::Common
{
LayerParameterModel::LayerParameterModel (ParameterModelSection* parent, int index, const juce::String& name)
    : ParameterModelSection (parent, name, "Layer"), layerIndex (index)
{
    setTitle ("Layer"); // any layer pastes onto any other
    addConnection (makeConnectionEntry (this, &enable, "Enable", "Enable"));
}

bool LayerParameterModel::getLayerIndex (int& index)
{
    index = layerIndex;
    return true;
}
} // namespace Corvane::Common
