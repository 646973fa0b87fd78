/*
 * Builds and lays out the panel that edits one step-sequencer step. The base class supplies the
 * probability knob and the top of the controls area; this class adds a value knob and a value mode
 * popup, binds both to the step's parameters by name, and places all three in resized().
 */
#include "common/Sequencer/StepSeqStepEditComponent.h"

namespace Corvane::Common
{
SequencerComponent::StepSeqStepEditComponent::StepSeqStepEditComponent (ModulationManagerComponent* manager, LaneParameterModel& lane,
                                                                        StepParameterModel& step)
    : StepEditComponentWithProbability (manager, lane, step)
{
    value = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Value"), juce::String());
    valueMode = std::make_unique<WidgetWithLabel<PopupMenuLabel>> (manager, step.getConnection ("Value Mode"),
                                                                  WidgetWithLabel<PopupMenuLabel>::above, juce::String());
    addAndMakeVisible (*value);
    addAndMakeVisible (*valueMode);
}

SequencerComponent::StepSeqStepEditComponent::~StepSeqStepEditComponent() = default;

void SequencerComponent::StepSeqStepEditComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Probability is owned by the base but listed here. A knob without a connection is skipped, so
    // the array gets no null entries.
    for (auto* knob : { value.get(), probability.get() })
        if (knob->getConnection() != nullptr)
            connections.add (knob->getConnection());
}

void SequencerComponent::StepSeqStepEditComponent::resized()
{
    StepEditComponentWithProbability::resized();
    const int top = getControlsTop();
    // Heights shrink to the room left and stop at 0. With 100 px below top, r is 69, y is top + 74
    // and the popup gets 26 px instead of 36.
    const int r = juce::jmax (0, juce::jmin (getHeight() - top, 69));
    const int w0 = juce::jmax (0, juce::jmin (getWidth(), 67));
    value->setBounds (0, top, w0, r);
    probability->setBounds (w0, top, juce::jmax (0, juce::jmin (getWidth() - w0, 67)), r);
    const int y = top + r + 5;
    // 134 px spans the two 67 px knob columns above.
    valueMode->setBounds (0, y, juce::jmax (0, juce::jmin (getWidth(), 134)), juce::jmax (0, juce::jmin (getHeight() - y, 36)));
}
} // namespace Corvane::Common
