#pragma once

#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of one layer of a performance.
    Stand-in: only "Enable" of the layer's connections; the others and the arpeggiator come later. */
class LayerParameterModel : public ParameterModelSection
{
public:
    /** The layer section named name (for example "A:") for layerIndex. */
    LayerParameterModel (ParameterModelSection* parent, int layerIndex, const juce::String& name);

    /** The layer's program section. */
    virtual ParameterModelSection* getProgramModel() = 0;

    /** Stores the layer's index; true. Every section below the layer answers with it. */
    bool getLayerIndex (int& index) override;
    /** The layer's index. */
    int getLayerIndex() const noexcept { return layerIndex; }
    /** The layer's on/off switch. */
    ParameterConnection& getEnableConnection() noexcept { return enable; }

private:
    ParameterConnection enable { false, true };
    int layerIndex;
};
} // namespace Corvane::Common
