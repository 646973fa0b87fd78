#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

namespace Corvane::Common
{
class ParameterModelSection;

/** The "Key Track & Mod Process" tab of one layer.
    Stand-in: empty until the key-track and modulation-processor panels exist. */
class KeyTrackModProcessorComponent : public ComponentWithModulationsBase
{
public:
    /** The tab over a layer's patch section. */
    KeyTrackModProcessorComponent (juce::DragAndDropContainer* dragContainer, ModulationManagerComponent* manager, ParameterModelSection& patch);

    /** The patch section the tab edits. */
    ParameterModelSection& getPatchModel() const noexcept { return patch; }

private:
    ParameterModelSection& patch;
};
} // namespace Corvane::Common
