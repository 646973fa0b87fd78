/*
 * Shows a gate step's length knob next to the probability knob inherited from the base class, and
 * reports the connections of both as modulatable.
 */
#include "product/Panels/WaveSequenceGateStepEditComponent.h"

namespace Corvane::Sonavex
{
WaveSequenceComponent::GateStepEditComponent::GateStepEditComponent (Common::ModulationManagerComponent* manager, LaneParameterModel& lane,
                                                                    StepParameterModel& step)
    : StepEditComponentWithProbability (manager, lane, step)
{
    gateLength = std::make_unique<Common::KnobWithLabel> (manager, step.getConnection ("Gate Length"), juce::String());
    addAndMakeVisible (*gateLength);
}

WaveSequenceComponent::GateStepEditComponent::~GateStepEditComponent() { gateLength.reset(); }

void WaveSequenceComponent::GateStepEditComponent::resized()
{
    // The base class lays out its own part first; the two knobs then share the space below
    // getControlsTop(). At width 100 the gate length gets 67 pixels and probability the remaining
    // 33; at width 50 probability gets 0.
    StepEditComponentWithProbability::resized();
    const int w = getWidth();
    const int y = getControlsTop();
    const int knobHeight = juce::jmin (getHeight() - y, 69);
    const int first = juce::jmin (w, 67);
    gateLength->setBounds (0, y, first, knobHeight);
    probability->setBounds (first, y, juce::jmin (w - first, 67), knobHeight);
}

void WaveSequenceComponent::GateStepEditComponent::getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections)
{
    // The casts give both widgets one pointer type for the list. An unbound widget is skipped, and
    // the entries are appended without clearing the array.
    for (auto* widget : { static_cast<Common::ParameterWidget*> (gateLength.get()), static_cast<Common::ParameterWidget*> (probability.get()) })
        if (auto* c = widget->getConnection())
            connections.add (c);
}
} // namespace Corvane::Sonavex
