#pragma once

#include "common/Widgets/ParameterButton.h"
#include "common/Widgets/SimpleButtonLookAndFeel.h"

namespace Corvane::Common
{
/** A text button bound to a parameter, in its own colours, outlined in orange while modulated. */
class SimpleParameterTextButton : public ParameterButton<juce::TextButton>
{
public:
    /** Empty text: the connection's name; empty onText: the text. */
    SimpleParameterTextButton (ModulationManagerComponent* manager, ParameterConnection* connection,
                               juce::Colour buttonColour, juce::Colour buttonOnColour, const juce::String& text,
                               const juce::String& onText);
    /** Detaches and deletes its look-and-feel. */
    ~SimpleParameterTextButton() override;

    void paint (juce::Graphics& g) override;

    /** Replaces the texts of the off and on states and shows the one of the current state. */
    void setTexts (const juce::String& offText, const juce::String& onStateText);
    /** The button's own look-and-feel. */
    SimpleButtonLookAndFeel& getButtonLookAndFeel() noexcept { return *lookAndFeel; }

protected:
    void showState (int index) override;

private:
    juce::String text, onText;
    std::unique_ptr<SimpleButtonLookAndFeel> lookAndFeel;
};
} // namespace Corvane::Common
