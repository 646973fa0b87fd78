/*
 * Lays out a trigger source, a threshold edit and an optional switch from left to right. The
 * constructor creates the switch only for a non-null connection, and resized places it from the
 * measured caption width and the source widget's height.
 */
#include "common/Panels/TriggerComponent.h"

namespace Corvane::Common
{
TriggerComponent::TriggerComponent (ModulationManagerComponent* manager, ParameterConnection* source,
                                    ParameterConnection* value, ParameterConnection* noteOn,
                                    const juce::String& sourceCaption, const juce::String& valueCaption)
    : sourceWidget (manager, source, WidgetWithLabel<PopupMenuLabelModSource>::above, sourceCaption),
      valueWidget (manager, value, WidgetWithLabel<ValueEdit>::above, valueCaption)
{
    addAndMakeVisible (sourceWidget);
    addAndMakeVisible (valueWidget);
    valueWidget.getCaption()->setJustificationType (juce::Justification::centred);
    valueWidget.getWidget().setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));

    if (noteOn != nullptr)
    {
        noteOnButton = std::make_unique<SimpleParameterTextButton> (manager, noteOn, juce::Colour (0xff626262),
                                                                    juce::Colour (0xff2a7adb), "Note On", "Note On");
        addAndMakeVisible (*noteOnButton);
    }
}

void TriggerComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // Placed first because the switch's vertical position below reads the height of the inner
    // widget.
    sourceWidget.setBounds (0, 0, juce::jmin (w, 100), h);

    auto* caption = valueWidget.getCaption();
    const int textWidth = (int)std::ceil (caption->getFont().getStringWidthFloat (caption->getText()));
    const int left = juce::jmax (0, w - 100);
    const int valueWidth = juce::jmin (left, textWidth + 8);
    valueWidget.setBounds (100, 0, valueWidth, h);

    if (noteOnButton != nullptr)
    {
        const int rest = juce::jmax (0, left - valueWidth);
        // The switch keeps its 45 pixels even when less is left, and the shortfall is split
        // between its two sides. At w = 180 with a 40 pixel caption, left is 80, valueWidth 48,
        // rest 32 and shortfall 13, so the switch starts at 148 - 6 = 142.
        const int shortfall = juce::jmax (0, 45 - rest);
        // Centres the switch on the source's inner widget, which is taken to fill the bottom f
        // pixels: h = 36 and f = 20 give y = 16 + 1 = 17.
        const int f = juce::jmin (h, sourceWidget.getWidget().getHeight());
        noteOnButton->setBounds (100 + valueWidth - shortfall / 2, h - f + (f - 18) / 2, 45, 18);
    }
}
} // namespace Corvane::Common
