#pragma once

#include "common/Sequencer/StepEditComponent.h"

namespace Corvane::Common
{
/** The timing step's panel: duration by note value (tempo mode) or time, step type, and the
    crossfade controls the lane's "Xfade Type" calls for. */
class SequencerComponent::TimingStepEditComponent : public SequencerComponent::StepEditComponentWithProbability,
                                                    public ParameterConnection::Listener
{
public:
    TimingStepEditComponent (ModulationManagerComponent* manager, LaneParameterModel& laneModel, StepParameterModel& stepModel);
    ~TimingStepEditComponent() override;

    void resized() override;
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;
    void connectionValueChanged (ParameterConnection&) override { resized(); }
    void connectionTargetChanged (ParameterConnection&) override { resized(); }

    /** Duration by note value. */
    WidgetWithLabel<NoteSlider>& getNote() const noexcept { return *note; }
    /** Its multiplier. */
    WidgetWithLabel<ValueEdit>& getNoteMultiplier() const noexcept { return *noteMultiplier; }
    /** Duration by time. */
    KnobWithLabel& getTime() const noexcept { return *time; }
    /** Step type. */
    WidgetWithLabel<PopupMenuLabel>& getStepType() const noexcept { return *stepType; }
    /** Crossfade by note value. */
    WidgetWithLabel<NoteSlider>& getXfadeNote() const noexcept { return *xfadeNote; }
    /** Its multiplier. */
    WidgetWithLabel<ValueEdit>& getXfadeMultiplier() const noexcept { return *xfadeMultiplier; }
    /** Crossfade by time. */
    KnobWithLabel& getXfadeTime() const noexcept { return *xfadeTime; }
    /** Fade-in shape. */
    KnobWithLabel& getFadeIn() const noexcept { return *fadeIn; }
    /** Fade-out shape. */
    KnobWithLabel& getFadeOut() const noexcept { return *fadeOut; }

private:
    std::unique_ptr<WidgetWithLabel<NoteSlider>> note;
    std::unique_ptr<WidgetWithLabel<ValueEdit>> noteMultiplier;
    std::unique_ptr<KnobWithLabel> time;
    std::unique_ptr<WidgetWithLabel<PopupMenuLabel>> stepType;
    std::unique_ptr<WidgetWithLabel<NoteSlider>> xfadeNote;
    std::unique_ptr<WidgetWithLabel<ValueEdit>> xfadeMultiplier;
    std::unique_ptr<KnobWithLabel> xfadeTime;
    std::unique_ptr<KnobWithLabel> fadeIn;
    std::unique_ptr<KnobWithLabel> fadeOut;
    ParameterConnection* modeConnection = nullptr;
    ParameterConnection* crossfadeTypeConnection = nullptr;
};
} // namespace Corvane::Common
