/*
 * Provides what the step panels share: a title strip, a probability knob and a cover that hides
 * the controls during a multiple selection. Derived panels add their own controls and call this
 * layout first, then place the knob themselves.
 */
#include "common/Sequencer/StepEditComponent.h"

namespace Corvane::Common
{
SequencerComponent::StepEditComponentWithProbability::StepEditComponentWithProbability (ModulationManagerComponent* manager,
                                                                                        LaneParameterModel& lane, StepParameterModel& step)
    : StepEditComponentBase (manager, lane, step)
{
    const juce::Font font15 (15.0f);
    title.setText (step.getName(), juce::dontSendNotification);
    title.setFont (font15);
    title.setColour (juce::Label::textColourId, juce::Colour (0xffb3b3b3));
    addAndMakeVisible (title);

    cover.setFont (font15);
    cover.setColour (juce::Label::backgroundColourId, juce::Colour (0xff333333));
    cover.setColour (juce::Label::textColourId, juce::Colour (0xffb3b3b3));
    cover.setJustificationType (juce::Justification::centred);
    // Derived panels add their controls later; without this they would lie in front of the cover.
    cover.setAlwaysOnTop (true);
    // Added hidden; setMultipleSelection shows it.
    addChildComponent (cover);

    probability = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Probability"), juce::String());
    addAndMakeVisible (*probability);
}

// Destroys the knob while the title and cover still exist.
SequencerComponent::StepEditComponentWithProbability::~StepEditComponentWithProbability() { probability.reset(); }

void SequencerComponent::StepEditComponentWithProbability::setMultipleSelection (bool multiple)
{
    // Puts the step's name back, so a text from setTitle must be set after this call to last.
    title.setText (getStepModel().getName(), juce::dontSendNotification);
    cover.setVisible (multiple);
}

void SequencerComponent::StepEditComponentWithProbability::setTitle (const juce::String& text)
{
    title.setText (text, juce::dontSendNotification);
}

void SequencerComponent::StepEditComponentWithProbability::resized()
{
    const int top = juce::jmin (getHeight(), 18);
    title.setBounds (0, 0, getWidth(), top);
    // The cover starts below the title, which stays readable.
    cover.setBounds (0, top, getWidth(), getHeight() - top);
}
} // namespace Corvane::Common
