#include "common/Widgets/CommonLookAndFeel.h"

#include "common/Widgets/ComboBoxLabel.h"

#include <BinaryData.h>

#include <mutex>

namespace Corvane::Common
{
CommonLookAndFeel::CommonLookAndFeel()
{
    setColour (boxFillColourId, juce::Colour (0xff2b2b2b));
    setColour (dimmedAreaColourId, juce::Colour (0x99000000));
    setColour (boxOutlineColourId, juce::Colour (0xff5a5a5a));
    setColour (closeIconColourId, juce::Colour (0xffc8c8c8));
    setColour (titleTextColourId, juce::Colour (0xffffffff));
}

juce::Typeface::Ptr CommonLookAndFeel::getSharedTypeface()
{
    static std::mutex mutex;
    static juce::Typeface::Ptr typeface;
    const std::lock_guard<std::mutex> lock (mutex);

    if (typeface == nullptr)
    {
        int size = 0;

        if (const char* data = BinaryData::getNamedResource ("RobotoRegular_ttf", size))
            typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    return typeface;
}

int CommonLookAndFeel::getDefaultScrollbarWidth()
{
    return 8;
}

juce::TextLayout CommonLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.append (text, juce::Font (13.0f, juce::Font::bold), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    return layout;
}

juce::Rectangle<int> CommonLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                                          juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, juce::Colour (0xff000000));
    const int width = (int) (layout.getWidth() + 14.0f);
    const int height = (int) (layout.getHeight() + 6.0f);

    int x = screenPosition.x;

    if (x + width > parentArea.getRight())
        x = parentArea.getRight() - width;

    int y = screenPosition.y + 16;

    if (y + height > parentArea.getBottom())
        y = parentArea.getBottom() - height - 28;

    return juce::Rectangle<int> (x, y, width, height).constrainedWithin (parentArea);
}

juce::Label* CommonLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    return new ComboBoxLabel ({}, getComboBoxFont (box));
}

juce::Font CommonLookAndFeel::getDefaultTextFont()
{
    return juce::Font (14.0f, juce::Font::plain);
}

void CommonLookAndFeel::drawOutline (juce::Graphics& g, juce::Component& component)
{
    g.setColour (juce::Colour (0xffd48600));
    g.drawRect (0, 0, component.getWidth(), component.getHeight(), 1);
}

int CommonLookAndFeel::getArrowMargin()
{
    return 7;
}

juce::Font CommonLookAndFeel::getLabelTextFont()
{
    return juce::Font (13.0f, juce::Font::plain);
}

bool CommonLookAndFeel::isCommonLookAndFeel()
{
    return true;
}
} // namespace Corvane::Common
