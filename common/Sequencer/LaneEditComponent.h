#pragma once

#include "common/Sequencer/SequencerComponent.h"
#include "common/Widgets/PopupMenuLabel.h"

namespace Corvane::Common
{
/** The panel of a selected lane: its name and selector, start, end and loop steps, repeats,
    loop mode, random order and note-on advance; the lane kinds add theirs below. */
class SequencerComponent::LaneEditComponent : public SequencerComponentBase::LaneEditComponentBase
{
public:
    /** The panel over model; popupOwner serves the lane selector. */
    LaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, LaneParameterModel& model);
    ~LaneEditComponent() override;

    void resized() override;
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** The lane's name. */
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    /** A value edit: 0 Start, 1 End, 2 Loop Start, 3 Loop End (null when the lane has none). */
    WidgetWithLabel<ValueEdit>* getValueEdit (int index) const noexcept { return valueEdits[(size_t) index].get(); }
    /** "Repeats". */
    KnobWithLabel& getRepeats() const noexcept { return *repeats; }
    /** "Random Order". */
    SimpleParameterTextButton& getRandomOrder() const noexcept { return *randomOrder; }
    /** "Note On Advance". */
    SimpleParameterTextButton& getNoteOnAdvance() const noexcept { return *noteOnAdvance; }
    /** "Loop Mode". */
    PopupMenuLabel& getLoopMode() const noexcept { return *loopMode; }
    /** The lane selector. */
    DatabaseSaveLoadIncDecComponent& getLaneSelector() const noexcept { return *laneSelector; }
    /** The area below the generic controls, for the kinds' own. */
    juce::Rectangle<int> getRemainingArea() const noexcept { return remaining; }

private:
    juce::Label nameLabel;
    std::unique_ptr<DatabaseSaveLoadIncDecComponent> laneSelector;
    std::array<std::unique_ptr<WidgetWithLabel<ValueEdit>>, 4> valueEdits;
    std::unique_ptr<KnobWithLabel> loopKnobs[2];
    std::unique_ptr<KnobWithLabel> repeats;
    std::unique_ptr<SimpleParameterTextButton> randomOrder;
    std::unique_ptr<SimpleParameterTextButton> noteOnAdvance;
    std::unique_ptr<PopupMenuLabel> loopMode;
    juce::Rectangle<int> remaining;
};

/** The timing lane's panel: mode, speed by time or tempo, swing, swing resolution, crossfade type. */
class SequencerComponent::TimingLaneEditComponent : public SequencerComponent::LaneEditComponent, public ParameterConnection::Listener
{
public:
    TimingLaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, LaneParameterModel& model);
    ~TimingLaneEditComponent() override;

    void resized() override;
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;
    void connectionValueChanged (ParameterConnection&) override { resized(); }
    void connectionTargetChanged (ParameterConnection&) override { resized(); }

    /** The mode button ("Time Mode" / "Tempo Mode"). */
    SimpleParameterTextButton& getModeButton() const noexcept { return *modeButton; }
    /** Speed by time. */
    KnobWithLabel& getSpeedTime() const noexcept { return *speedTime; }
    /** Speed by tempo. */
    KnobWithLabel& getSpeedTempo() const noexcept { return *speedTempo; }
    /** Swing. */
    KnobWithLabel& getSwing() const noexcept { return *swing; }
    /** Swing resolution. */
    WidgetWithLabel<NoteResolutionSlider>& getSwingResolution() const noexcept { return *swingResolution; }
    /** Crossfade type. */
    WidgetWithLabel<PopupMenuLabel>& getCrossfadeType() const noexcept { return *crossfadeType; }

private:
    std::unique_ptr<SimpleParameterTextButton> modeButton;
    std::unique_ptr<KnobWithLabel> speedTime;
    std::unique_ptr<KnobWithLabel> speedTempo;
    std::unique_ptr<KnobWithLabel> swing;
    std::unique_ptr<WidgetWithLabel<NoteResolutionSlider>> swingResolution;
    std::unique_ptr<WidgetWithLabel<PopupMenuLabel>> crossfadeType;
    ParameterConnection* modeConnection = nullptr;
};

/** The pitch lane's panel: use shape, fit to scale, base key and scale type. */
class SequencerComponent::PitchLaneEditComponent : public SequencerComponent::LaneEditComponent
{
public:
    PitchLaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, LaneParameterModel& model);
    ~PitchLaneEditComponent() override;
    void resized() override;

    /** "Use Shape". */
    SimpleParameterTextButton& getUseShape() const noexcept { return *useShape; }
    /** "Fit to Scale". */
    SimpleParameterTextButton& getFitToScale() const noexcept { return *fitToScale; }
    /** The scale's base key. */
    PopupMenuLabel& getBaseKey() const noexcept { return *baseKey; }
    /** The scale type. */
    PopupMenuLabel& getScaleType() const noexcept { return *scaleType; }

private:
    std::unique_ptr<SimpleParameterTextButton> useShape;
    std::unique_ptr<SimpleParameterTextButton> fitToScale;
    std::unique_ptr<PopupMenuLabel> baseKey;
    std::unique_ptr<PopupMenuLabel> scaleType;
};

/** The shape lane's panel: "Controls Volume". */
class SequencerComponent::ShapeLaneEditComponent : public SequencerComponent::LaneEditComponent
{
public:
    ShapeLaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, LaneParameterModel& model);
    ~ShapeLaneEditComponent() override;
    void resized() override;

    /** "Controls Volume". */
    SimpleParameterTextButton& getControlsVolume() const noexcept { return *controlsVolume; }

private:
    std::unique_ptr<SimpleParameterTextButton> controlsVolume;
};

/** The step-sequencer lane's panel: "Use Shape". */
class SequencerComponent::StepSeqLaneEditComponent : public SequencerComponent::LaneEditComponent
{
public:
    StepSeqLaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, LaneParameterModel& model);
    ~StepSeqLaneEditComponent() override;
    void resized() override;

    /** "Use Shape". */
    SimpleParameterTextButton& getUseShape() const noexcept { return *useShape; }

private:
    std::unique_ptr<SimpleParameterTextButton> useShape;
};
} // namespace Corvane::Common
