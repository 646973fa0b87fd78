#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Panels/KeyTrackComponent.h"
#include "common/Panels/ModProcessorComponent.h"
#include "common/Panels/PanelRow.h"

namespace Corvane::Common
{
class ParameterModelSection;

/** The "Key Track & Mod Process" tab of one layer: the filter and amp key-track panels and the two
    modulation processor panels side by side. */
class KeyTrackModProcessorComponent : public ComponentWithModulationsBase
{
public:
    /** The tab over a layer's patch section. */
    KeyTrackModProcessorComponent (juce::DragAndDropContainer* dragContainer, ModulationManagerComponent* manager,
                                   ParameterModelSection& patch);
    ~KeyTrackModProcessorComponent() override;

    void resized() override;

    /** The patch section the tab edits. */
    ParameterModelSection& getPatchModel() const noexcept { return patch; }
    /** The processor panel of an index, 0 or 1. */
    ModProcessorComponent& getProcessorPanel (int index) noexcept { return *processors[(size_t)index]; }
    /** The key-track panel of an index, 0 (filter) or 1 (amp). */
    KeyTrackComponent& getKeyTrackPanel (int index) noexcept { return *keyTracks[(size_t)index]; }

private:
    ParameterModelSection& patch;
    std::array<std::unique_ptr<KeyTrackComponent>, 2> keyTracks;
    std::array<std::unique_ptr<ModProcessorComponent>, 2> processors;
    PanelRow row { *this }; // last: its dividers go before the panels

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyTrackModProcessorComponent)
};
} // namespace Corvane::Common
