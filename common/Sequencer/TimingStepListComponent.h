#pragma once

#include "common/Sequencer/SequencerStepListComponentBase.h"
#include "common/Widgets/NoteSlider.h"

namespace Corvane::Common
{
/** The timing lane's row: one duration per step, by note value in tempo mode ("Mode" not 0),
    by time otherwise; the cells follow the lane's mode at once. */
class TimingStepListComponent : public SequencerStepListComponentBase
{
public:
    /** The row of lane 0 for model in container. */
    TimingStepListComponent (ModulationManagerComponent* manager, SequencerStepListsComponent& container, LaneParameterModel& model);
    ~TimingStepListComponent() override;

    void setLaneModel (LaneParameterModel& model) override;
    /** "TimingStep". */
    juce::String getStepTypeName() override { return "TimingStep"; }
    /** Whether the cells show note values. */
    bool isTempoMode() const noexcept { return tempoMode; }
    /** The hidden note slider that draws note symbols. */
    NoteSlider& getNoteSlider() noexcept { return *noteSlider; }

    void connectionValueChanged (ParameterConnection& changed) override;
    void connectionTargetChanged (ParameterConnection& changed) override;

private:
    void followMode();

    std::unique_ptr<NoteSlider> noteSlider;
    ParameterConnection* modeConnection = nullptr;
    bool tempoMode = true;
};
} // namespace Corvane::Common
