/*
 * Adds transpose and tune knobs to the inherited probability knob and lays all three out in one
 * row. The base class owns the probability knob, but its place and its modulation entry are
 * decided here.
 */
#include "common/Sequencer/PitchStepEditComponent.h"

namespace Corvane::Common
{
SequencerComponent::PitchStepEditComponent::PitchStepEditComponent (ModulationManagerComponent* manager, LaneParameterModel& lane,
                                                                    StepParameterModel& step)
    : StepEditComponentWithProbability (manager, lane, step)
{
    transpose = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Transpose"), juce::String());
    tune = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Tune"), juce::String());
    addAndMakeVisible (*transpose);
    addAndMakeVisible (*tune);
}

SequencerComponent::PitchStepEditComponent::~PitchStepEditComponent() = default;

void SequencerComponent::PitchStepEditComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // The base version is not called, so probability has to be in this list. Knobs without a
    // connection are skipped.
    for (auto* knob : { transpose.get(), tune.get(), probability.get() })
        if (knob->getConnection() != nullptr)
            connections.add (knob->getConnection());
}

void SequencerComponent::PitchStepEditComponent::resized()
{
    StepEditComponentWithProbability::resized();
    const int top = getControlsTop();
    const int r = juce::jmax (0, juce::jmin (getHeight() - top, 69));
    int x = 0;
    for (auto* knob : { transpose.get(), tune.get(), probability.get() })
    {
        // Each knob takes up to 67 of what is left: a width of 150 gives 67, 67 and 16.
        const int w = juce::jmax (0, juce::jmin (getWidth() - x, 67));
        knob->setBounds (x, top, w, r);
        x += w;
    }
}
} // namespace Corvane::Common
