#pragma once

#include "common/Widgets/ModulationSourceLabel.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Widgets/PopupMenuLabel.h"

#include <array>

namespace Corvane::Common
{
class ModProcessorParameterModel;

/** The panel of one modulation processor: its type, and only the controls of that type (for a
    gate, each threshold side's source or fixed value as its mode says). */
class ModProcessorComponent
    : public CopyableComponentBase<ComponentWithModulationsBase>,
      public ParameterConnection::Listener
{
public:
    /** The captions and controls below the type, in the order they are added. */
    enum Control
    {
        inputCaption,
        controlSourceCaption,
        belowCaption,
        aboveCaption,
        scaleSourceCaption,
        sumSourceCaption,
        inputSource,
        inputAmount,
        controlSource,
        belowSource,
        belowMode,
        belowFixedValue,
        aboveSource,
        aboveMode,
        aboveFixedValue,
        threshold,
        noteOnOnly,
        level,
        value,
        scaleSource,
        scaleSourceAmount,
        shapeMode,
        shapeAmount,
        attack,
        decay,
        sumSource,
        sumSourceAmount,
        steps,
        numControls
    };

    /** A panel titled title over model. */
    ModProcessorComponent (const juce::String& title, juce::DragAndDropContainer* dragContainer,
                           ModulationManagerComponent* manager, ModProcessorParameterModel& model);
    ~ModProcessorComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void connectionValueChanged (ParameterConnection&) override { updateVisibility(); }
    void connectionTargetChanged (ParameterConnection&) override { updateVisibility(); }

    /** Shows the controls of the current type and threshold modes. */
    void updateVisibility();

    /** The panel type (0 gate … 6 sum) of the instrument's "Type", -1 for one without controls. */
    int getPanelType();

    /** Whether a control shows for a processor type (0 gate … 6 sum) and the two threshold modes. */
    static bool isShown (Control control, int type, int belowModeIndex, int aboveModeIndex);

    /** A caption or control. */
    juce::Component& getControl (Control control) noexcept { return *controls[(size_t)control]; }
    /** The title. */
    juce::Label& getTitle() noexcept { return title; }
    /** The type pop-up. */
    PopupMenuLabel& getTypeSelector() noexcept { return type; }

private:
    int indexOf (const char* name) const;

    ModProcessorParameterModel& model;
    ModulationSourceLabel title; // dragged onto a control, adds a modulation from this section
    PopupMenuLabel type;
    std::array<std::unique_ptr<juce::Component>, numControls> controls;
    std::array<ParameterConnection*, 3> followed {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModProcessorComponent)
};
} // namespace Corvane::Common
