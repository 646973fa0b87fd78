#pragma once

#include "common/Sequencer/StepEditComponent.h"
#include "product/Panels/WaveSequenceComponent.h"

namespace Corvane::Sonavex
{
/** The gate step's panel: "Gate Length" beside the step's probability. */
class WaveSequenceComponent::GateStepEditComponent : public Common::SequencerComponent::StepEditComponentWithProbability
{
public:
    /** The panel over the gate lane and its step section. */
    GateStepEditComponent (Common::ModulationManagerComponent* manager, LaneParameterModel& gateLane, StepParameterModel& gateStep);
    ~GateStepEditComponent() override;

    void resized() override;
    /** Gate length, then probability. */
    void getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections) override;

    /** "Gate Length". */
    Common::KnobWithLabel& getGateLength() const noexcept { return *gateLength; }

private:
    std::unique_ptr<Common::KnobWithLabel> gateLength;
};
} // namespace Corvane::Sonavex
