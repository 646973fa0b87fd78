#pragma once

#include "common/Panels/ComponentBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"
#include "common/Widgets/DividerComponent.h"
#include "common/Widgets/KnobWithLabel.h"

#include <array>

namespace Corvane::Common
{
class DatabasePopupOwner;

/** The "Program" panel of a layer: the program selector, the voice assignment (poly or mono with
    the controls of that mode), trigger on key-on or key-off, hold, transpose and unison. */
class ProgramComponent : public CopyableComponentBase<ComponentBase>, public ParameterConnection::Listener
{
public:
    /** A panel over program, whose selector opens its dialogs through popupOwner. */
    ProgramComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, ParameterModelSection& program);
    ~ProgramComponent() override;

    /** Lays the panel out and shows the controls of the current voice assign mode. */
    void resized() override;
    /** # Voices, Detune, Thick and Stereo. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;
    /** Not for clicks on the program selector's load button, which has its own menu. */
    bool canShowMenu (const juce::MouseEvent& event) override;

    /** A change of the voice assign mode re-runs layout and visibility at once. */
    void connectionValueChanged (ParameterConnection&) override { resized(); }
    void connectionTargetChanged (ParameterConnection&) override { resized(); }

    /** The program selector. */
    DatabaseSaveLoadIncDecComponent& getProgramSelector() noexcept { return programSelector; }
    /** The component that loads a program; its right clicks open no panel menu. */
    juce::Component* getLoadButton() noexcept { return loadButton; }
    /** "Poly" / "Mono". */
    SimpleParameterTextButton& getModeButton() noexcept { return mode; }
    /** Shown in poly mode. */
    SimpleParameterTextButton& getSingleTriggerButton() noexcept { return singleTrigger; }
    /** Always shown. */
    SimpleParameterTextButton& getHoldButton() noexcept { return hold; }
    /** Shown in mono mode. */
    SimpleParameterTextButton& getLegatoButton() noexcept { return legato; }
    /** Shown in mono mode. */
    WidgetWithLabel<PopupMenuLabel>& getPriority() noexcept { return priority; }
    /** Shown in poly mode. */
    WidgetWithLabel<ValueEdit>& getMaxNotes() noexcept { return maxNotes; }
    /** # Voices, Detune, Thick and Stereo. */
    KnobWithLabel& getUnisonKnob (int index) noexcept { return *unisonKnobs[(size_t) index]; }
    /** "Key-On" / "Key-Off" with its caption. */
    WidgetWithLabel<SimpleParameterTextButton>& getTriggerOn() noexcept { return triggerOn; }
    /** The program's transpose. */
    WidgetWithLabel<ValueEdit>& getTranspose() noexcept { return transpose; }

private:
    ParameterModelSection& model;
    DatabaseSaveLoadIncDecComponent programSelector;
    juce::Component* loadButton = nullptr;
    SimpleParameterTextButton mode, singleTrigger, hold, legato;
    WidgetWithLabel<PopupMenuLabel> priority;
    WidgetWithLabel<ValueEdit> maxNotes;
    std::array<std::unique_ptr<KnobWithLabel>, 4> unisonKnobs;
    juce::Label unisonLabel { "Unison", "Unison" };
    DividerComponent horizontalDivider, verticalDivider;
    WidgetWithLabel<SimpleParameterTextButton> triggerOn;
    WidgetWithLabel<ValueEdit> transpose;
    ParameterConnection* modeConnection = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramComponent)
};
} // namespace Corvane::Common
