/*
 * Keeps a button's label and outline in step with its parameter. The label changes in showState,
 * while the outline is settled at the start of each paint. The look-and-feel is created per
 * button, so recolouring it leaves other buttons alone.
 */
#include "common/Widgets/SimpleParameterTextButton.h"

namespace Corvane::Common
{
SimpleParameterTextButton::SimpleParameterTextButton (ModulationManagerComponent* manager, ParameterConnection* boundConnection,
                                                      juce::Colour buttonColour, juce::Colour buttonOnColour,
                                                      const juce::String& offText, const juce::String& onStateText)
    : ParameterButton<juce::TextButton> (manager, boundConnection),
      lookAndFeel (std::make_unique<SimpleButtonLookAndFeel> (buttonColour, buttonOnColour, juce::Colour (0xff000000),
                                                              juce::Colours::transparentBlack, juce::Justification::centred))
{
    text = offText.isNotEmpty() || connection == nullptr ? offText : connection->getName();
    // Must follow the line above, since the fallback is the off text after its own fallback to the
    // connection's name.
    onText = onStateText.isNotEmpty() ? onStateText : text;
    setLookAndFeel (lookAndFeel.get());
    setButtonText (text);
    // Comes after the texts are set, because showState reads them.
    showConnection();
}

SimpleParameterTextButton::~SimpleParameterTextButton()
{
    // The member look-and-feel is destroyed before the base button, which must not keep a pointer
    // to it.
    setLookAndFeel (nullptr);
}

void SimpleParameterTextButton::showState (int index)
{
    ParameterButton<juce::TextButton>::showState (index);

    if (text != onText)
        setButtonText (getToggleState() ? onText : text);
}

void SimpleParameterTextButton::setTexts (const juce::String& offText, const juce::String& onStateText)
{
    text = offText;
    onText = onStateText;
    setButtonText (getToggleState() ? onText : text);
}

void SimpleParameterTextButton::paint (juce::Graphics& g)
{
    const auto wanted = modulationOutlineWanted() ? juce::Colour (CommonLookAndFeel::modulationOrange) : juce::Colours::transparentBlack;

    // Repainting without this test would schedule a new paint from every paint; with it, the
    // outline settles after one change.
    if (lookAndFeel->findColour (juce::ComboBox::outlineColourId) != wanted)
    {
        lookAndFeel->setColour (juce::ComboBox::outlineColourId, wanted);
        repaint();
    }

    ParameterButton<juce::TextButton>::paint (g);
}
} // namespace Corvane::Common
