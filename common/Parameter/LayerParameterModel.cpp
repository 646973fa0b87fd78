#include "common/Parameter/LayerParameterModel.h"

namespace Corvane::Common
{
LayerParameterModel::LayerParameterModel (ParameterModelSection* parent, int index, const juce::String& name)
    : ParameterModelSection (parent, name, "Layer"), layerIndex (index)
{
    addConnection (makeConnectionEntry (this, &enable, "Enable", "Enable"));
}

bool LayerParameterModel::getLayerIndex (int& index)
{
    index = layerIndex;
    return true;
}
} // namespace Corvane::Common
