/*
 * Declares a step panel that adds a value knob and a value mode popup to the probability knob it
 * inherits, and lists the connections of the two knobs as modulatable.
 */
#pragma once

#include "common/Sequencer/StepEditComponent.h"

namespace Corvane::Common
{
/** The step-sequencer step's panel: value, probability and value mode. */
class SequencerComponent::StepSeqStepEditComponent : public SequencerComponent::StepEditComponentWithProbability
{
public:
    StepSeqStepEditComponent (ModulationManagerComponent* manager, LaneParameterModel& laneModel, StepParameterModel& stepModel);
    ~StepSeqStepEditComponent() override;

    void resized() override;
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** "Value". */
    KnobWithLabel& getValue() const noexcept { return *value; }
    /** "Value Mode". */
    WidgetWithLabel<PopupMenuLabel>& getValueMode() const noexcept { return *valueMode; }

private:
    // Both widgets are created in the constructor and not replaced later, so the getters
    // dereference them without a check.
    std::unique_ptr<KnobWithLabel> value;
    std::unique_ptr<WidgetWithLabel<PopupMenuLabel>> valueMode;
};
} // namespace Corvane::Common
