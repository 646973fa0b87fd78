/*
 * Gives a caption its common look and adds it to the parent as a visible child, while the caller
 * keeps ownership of the label.
 */
#include "common/Widgets/CaptionLabel.h"

namespace Corvane::Common
{
void setUpCaptionLabel (juce::Component& parent, juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setFont (juce::Font (11.0f, juce::Font::plain));
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    label.setBorderSize (juce::BorderSize<int> (0));
    parent.addAndMakeVisible (label);
}
} // namespace Corvane::Common
