/*
 * Declares the pitch step's panel, which adds two knobs to the base panel and takes over the
 * placing of the probability knob.
 */
#pragma once

#include "common/Sequencer/StepEditComponent.h"

namespace Corvane::Common
{
/** The pitch step's panel: transpose, tune and probability. */
class SequencerComponent::PitchStepEditComponent : public SequencerComponent::StepEditComponentWithProbability
{
public:
    PitchStepEditComponent (ModulationManagerComponent* manager, LaneParameterModel& laneModel, StepParameterModel& stepModel);
    ~PitchStepEditComponent() override;

    void resized() override;
    // Appends to connections without clearing it, and includes the inherited probability knob.
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** "Transpose". */
    KnobWithLabel& getTranspose() const noexcept { return *transpose; }
    /** "Tune". */
    KnobWithLabel& getTune() const noexcept { return *tune; }

private:
    // Set once in the constructor and never null afterwards, so the getters can return references.
    std::unique_ptr<KnobWithLabel> transpose;
    std::unique_ptr<KnobWithLabel> tune;
};
} // namespace Corvane::Common
