#pragma once

#include "common/Panels/ComponentWithEnableButtonBase.h"
#include "common/Panels/ParameterEditorViewport.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"
#include "common/Widgets/EffectTypeSelector.h"
#include "common/Widgets/KnobWithLabel.h"
#include "common/Widgets/SimpleTextButton.h"

namespace Corvane::Common
{
class DatabasePopupOwner;
class EffectParameterModel;

/** The panel of one effect slot: enable and title, effect type, the slot's database row, the three
    "Edit" knobs titled after the type, the levels and wet/dry; "EDIT" swaps the knobs for a
    scrolling list of every parameter of the running algorithm. */
class EffectComponent : public CopyableComponentBase<ComponentWithEnableButtonBase>,
                        public ParameterConnection::Listener,
                        public juce::Button::Listener,
                        public juce::AsyncUpdater
{
public:
    /** The type box of the panel, in a small font. */
    class TypeSelector : public EffectTypeSelector
    {
    public:
        /** The box's look: the common one with a plain 11-point combo-box font. */
        class LookAndFeel : public CommonLookAndFeel
        {
        public:
            juce::Font getComboBoxFont (juce::ComboBox&) override { return juce::Font (11.0f, juce::Font::plain); }
        };

        /** A selector over section and its database row. */
        TypeSelector (EffectParameterModel& section, DatabaseSaveLoadIncDecComponent* databaseRow);
        ~TypeSelector() override;

    private:
        std::unique_ptr<LookAndFeel> lookAndFeel;
    };

    /** A panel titled title over model; the popup owner shows the database row's dialogs. */
    EffectComponent (const char* title, DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, EffectParameterModel& model);
    ~EffectComponent() override;

    void resized() override;
    /** Edit 1–3, the four levels and wet/dry. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** Anywhere but on the database row's name. */
    bool canShowMenu (const juce::MouseEvent& event) override;
    /** The effect, with the routings of Edit 1–3. */
    void copy (const ObjectReference<Object>& target) override;
    /** The effect, then the copied routings onto Edit 1–3. */
    void paste (const ObjectReference<Object>& target) override;

    void connectionValueChanged (ParameterConnection&) override { triggerAsyncUpdate(); }
    void connectionTargetChanged (ParameterConnection&) override { triggerAsyncUpdate(); }
    /** "EDIT" swaps the knob page and the parameter list. */
    void buttonClicked (juce::Button* button) override;
    void handleAsyncUpdate() override { refreshParameterEditor(); }

    /** Rebuilds the parameter list from the running algorithm, then lays the panel out. */
    void refreshParameterEditor();

    /** The knobs of the panel, for tests and the tab. */
    enum Knob
    {
        wetDryKnob,
        inputTrimKnob,
        ampVolumeKnob,
        outputLevelKnob,
        gainAdjustKnob,
        edit1Knob,
        edit2Knob,
        edit3Knob
    };

    /** The "EDIT" button. */
    juce::Button& getEditButton() noexcept { return editButton; }
    /** The type box. */
    TypeSelector& getTypeSelector() noexcept { return typeSelector; }
    /** The database row. */
    DatabaseSaveLoadIncDecComponent& getDatabaseRow() noexcept { return databaseRow; }
    /** A knob. */
    KnobWithLabel& getKnob (Knob knob) noexcept;
    /** The parameter list's frame. */
    ParameterEditorViewport& getParameterList() noexcept { return parameterList; }
    /** The slot edited. */
    EffectParameterModel& getModel() const noexcept { return model; }
    /** How many times the list was rebuilt. */
    int getRefreshCount() const noexcept { return refreshCount; }

private:
    std::vector<ObjectReference<Object>> editTargets();

    SimpleTextButton editButton;
    DatabaseSaveLoadIncDecComponent databaseRow;
    TypeSelector typeSelector;
    KnobWithLabel wetDry;
    KnobWithLabel inputTrim, ampVolume, outputLevel, gainAdjust;
    KnobWithLabel edit1, edit2, edit3;
    ParameterEditorViewport parameterList;
    EffectParameterModel& model;
    int refreshCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectComponent)
};
} // namespace Corvane::Common
