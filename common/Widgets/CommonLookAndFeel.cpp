/*
 * Supplies the application's colours, fonts and widget drawing. The constructor loads the palette
 * into the colour table, and the draw methods mostly look colours up by id, through the component
 * where there is one, so that a single component can override them. Disabled controls are mostly
 * dimmed with scaled(), while hovered or selected parts are lightened with towardsWhite(). Icons
 * come from createIconDrawable(), which recolours a private copy taken from a shared, locked store
 * of decoded resources. Free functions at the end also provide the typeface, tooltip layout, label
 * setup and the round button images.
 */
#include "common/Widgets/CommonLookAndFeel.h"

#include "common/Widgets/ComboBoxLabel.h"

#include <BinaryData.h>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace Corvane::Common
{
namespace
{
// One colour of the palette. The top byte of argb is the alpha, so 0x8a000000 is black at 138 of
// 255.
struct PaletteEntry
{
    int id;
    juce::uint32 argb;
};

// In the order in which the palette is set; plain numbers are the look-and-feel's own ids.
const PaletteEntry palette[] = {
    { 0, 0xff0060d4 }, { 9, 0xffd48600 }, { 1, 0xff1c1c1c }, { 2, 0xff333333 }, { 3, 0xff262626 },
    { 4, 0xff262626 }, { 5, 0x8a000000 }, { 6, 0xff505050 }, { 7, 0xff555555 }, { 8, 0xffffffff },
    { 36, 0xffb3b3b3 }, { 38, 0xffd9d9d9 }, { 39, 0xffd9d9d9 }, { 37, 0xff686868 }, { 30, 0xff505050 },
    { 31, 0xff505050 }, { 40, 0xff01cc70 }, { 26, 0xff358fff }, { 27, 0xff6dd400 }, { 28, 0xfff7b500 },
    { 29, 0xffe02020 }, { 25, 0xff4d4d4d }, { 16, 0xff292929 }, { 17, 0xff333333 }, { 18, 0xff393939 },
    { 19, 0xff0060d4 }, { 20, 0xffa0a0a0 }, { 23, 0xff0060d4 }, { 24, 0xffa0a0a0 }, { 21, 0xff555555 },
    { 22, 0xff555555 },
    { juce::Label::textColourId, 0xffb3b3b3 },
    { juce::CaretComponent::caretColourId, 0xffb3b3b3 },
    { juce::TextEditor::textColourId, 0xffb3b3b3 },
    { juce::TextEditor::backgroundColourId, 0xff1c1c1c },
    { juce::TextEditor::highlightColourId, 0xffbbbbbb },
    { juce::TextEditor::highlightedTextColourId, 0xff000000 },
    { juce::TextEditor::outlineColourId, 0x00000000 },
    { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
    { 11, 0x00000000 }, { 10, 0xff2d2d2d },
    { juce::ComboBox::textColourId, 0xffb3b3b3 },
    { juce::ComboBox::backgroundColourId, 0xff1c1c1c },
    { juce::ComboBox::arrowColourId, 0xffb3b3b3 },
    { juce::ComboBox::outlineColourId, 0x00000000 },
    { 13, 0xff555555 }, { 12, 0xff2d2d2d },
    { juce::PopupMenu::backgroundColourId, 0xff4a4a4a },
    { juce::PopupMenu::textColourId, 0xffb3b3b3 },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xff0060d4 },
    { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
    { juce::TextButton::buttonColourId, 0xff333333 },
    { juce::TextButton::buttonOnColourId, 0xff555555 },
    { juce::TextButton::textColourOffId, 0xffb3b3b3 },
    { juce::TextButton::textColourOnId, 0xffffffff },
    { juce::ToggleButton::textColourId, 0xffb3b3b3 },
    { juce::AlertWindow::backgroundColourId, 0xff262626 },
    { juce::AlertWindow::textColourId, 0xffb3b3b3 },
    { juce::ScrollBar::backgroundColourId, 0xff1d1d1d },
    { juce::ScrollBar::thumbColourId, 0xff484848 },
    { juce::ScrollBar::trackColourId, 0xff1d1d1d },
    { juce::Slider::trackColourId, 0xff003c84 },
    { juce::Slider::thumbColourId, 0xff0060d4 },
    { juce::Slider::backgroundColourId, 0xff1c1c1c },
    { 32, 0xff1c1c1c }, { 33, 0xff505050 }, { 34, 0xffb3b3b3 }, { 35, 0xff3c9a54 },
    { juce::TooltipWindow::textColourId, 0xffb3b3b3 },
    { juce::TooltipWindow::backgroundColourId, 0xff1c1c1c },
    { juce::ListBox::textColourId, 0xffb3b3b3 },
    { juce::ListBox::backgroundColourId, 0xff1b1b1b },
    { juce::TableHeaderComponent::textColourId, 0xff000000 },
    { juce::TableHeaderComponent::backgroundColourId, 0xffa3a3a3 },
    { 14, 0xff1b1b1b }, { 15, 0xff242424 }, { 41, 0xff00b120 }, { 42, 0xffdf0505 }, { 43, 0xff111111 },
    { 44, 0xff3c9a54 },
};

// The colour that createIconDrawable() looks for in an icon and replaces; shapes in other colours
// keep theirs.
const juce::Colour opaqueBlack (0xff000000);

/** Enabled as drawn: the component's own flag and its parent's. */
bool isShownEnabled (const juce::Component& component)
{
    auto* parent = component.getParentComponent();
    return component.isEnabled() && (parent == nullptr || parent->isEnabled());
}
} // namespace

CommonLookAndFeel::CommonLookAndFeel()
{
    // Entries are applied in table order, so if an id were listed twice, the later entry would
    // win.
    for (const auto& entry : palette)
        setColour (entry.id, juce::Colour (entry.argb));
}

juce::Colour CommonLookAndFeel::scaled (juce::Colour colour, float factor)
{
    return juce::Colour ((juce::uint8) (colour.getRed() * factor), (juce::uint8) (colour.getGreen() * factor),
                         (juce::uint8) (colour.getBlue() * factor), colour.getAlpha());
}

// Shrinks each channel's distance to 255 by the factor: 1 keeps the colour and 0 gives white. A
// channel of 72 at 0.8 is 183 away from white, which becomes 146.4, so the result is 108.
juce::Colour CommonLookAndFeel::towardsWhite (juce::Colour colour, float factor)
{
    const auto lift = [factor] (juce::uint8 c) { return (juce::uint8) (255.0f - (255.0f - (float) c) * factor); };
    return juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
}

juce::Colour CommonLookAndFeel::getLightAccent()
{
    // Computed on the first call and then reused; the factor moves each channel a sixth of the way
    // to white.
    static const juce::Colour light = towardsWhite (juce::Colour (accentBlue), 0.8333333f);
    return light;
}

//==============================================================================
void CommonLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                       bool)
{
    // The thumb leaves 2 pixels free on both long sides, so the default width of 8 gives a thumb 4
    // pixels across. The clamps keep a very narrow bar from producing a negative size.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<int> (x + 2, thumbStartPosition, juce::jmax (0, width - 4), juce::jmax (0, thumbSize))
                           : juce::Rectangle<int> (thumbStartPosition, y + 2, juce::jmax (0, thumbSize), juce::jmax (0, height - 4));
    auto colour = scrollBar.findColour (juce::ScrollBar::thumbColourId);

    if (isMouseOver)
        colour = towardsWhite (colour, 0.8f);

    g.setColour (colour);
    g.fillRoundedRectangle (thumb.toFloat(), 2.0f);
}

int CommonLookAndFeel::getDefaultScrollbarWidth()
{
    return 8;
}

//==============================================================================
juce::Font CommonLookAndFeel::getListFont()
{
    return juce::Font (14.0f, juce::Font::plain);
}

void CommonLookAndFeel::drawCellIcon (juce::Graphics& g, const char* resourceName, juce::Colour colour, int width,
                                      int height, int maxSide)
{
    // The icon is a square centred within a 2-pixel margin, its side taken from the height and
    // limited by maxSide. A 24 x 20 cell with a limit of 12 leaves 20 x 16, so the 12-pixel icon
    // starts at (6, 4).
    const float fw = (float) juce::jmax (0, width - 4), fh = (float) juce::jmax (0, height - 4);
    const int side = juce::jmin ((int) fh, maxSide);

    if (auto icon = createIconDrawable (resourceName, colour))
        icon->drawWithin (g, { (fw - (float) side) * 0.5f + 2.0f, (fh - (float) side) * 0.5f + 2.0f, (float) side, (float) side },
                          juce::RectanglePlacement::centred, 1.0f);
}

// Returns whether the column is an icon column, not whether an icon was drawn. An unset flag must
// also return true, or paintListCell() would go on to print the raw value as text.
bool CommonLookAndFeel::paintIconCell (juce::Graphics& g, const juce::String& columnName, int width, int height,
                                       const juce::var& value)
{
    const auto textColour = findColour (juce::ListBox::textColourId);

    if (columnName == "Write Protected")
    {
        // Here any non-empty text counts as set, whereas "Favorite" goes by the value as a number.
        if (value.toString().isNotEmpty())
            drawCellIcon (g, "iconLock_svg", textColour, width, height, 12);

        return true;
    }

    if (columnName == "Favorite")
    {
        if ((int) value != 0)
            drawCellIcon (g, "iconFavoriteOn_svg", textColour, width, height, 11);

        return true;
    }

    return false;
}

void CommonLookAndFeel::paintListCell (juce::Graphics& g, int, int, const juce::String& columnName, int width, int height,
                                       bool rowIsSelected, juce::var value)
{
    // A void value leaves the cell blank. It is tested first, before the icon columns get to
    // convert the value.
    if (value.isVoid() || paintIconCell (g, columnName, width, height, value))
        return;

    const auto textColour = findColour (juce::ListBox::textColourId);
    g.setColour (rowIsSelected ? towardsWhite (textColour, 0.5f) : textColour);
    g.setFont (getListFont());
    // Strings are left-aligned and other values, such as numbers, right-aligned, with 4 pixels
    // free on both sides; text that is too long ends in an ellipsis.
    g.drawText (value.toString(), 4, 0, width - 8, height,
                value.isString() ? juce::Justification::centredLeft : juce::Justification::centredRight, true);
}

void CommonLookAndFeel::paintListRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // Selection takes precedence over the striping, which starts with the even colour at row 0.
    g.fillAll (findColour (rowIsSelected ? selectedRowColourId : (rowNumber % 2 == 0 ? evenRowColourId : oddRowColourId)));
}

void CommonLookAndFeel::drawModulationTargetOutline (juce::Graphics& g, juce::Component& component)
{
    // Uses a fixed colour rather than a palette id, so a component cannot override it. The outline
    // lies just inside the component's bounds.
    g.setColour (juce::Colour (modulationOrange));
    g.drawRect (0, 0, component.getWidth(), component.getHeight(), 1);
}

int CommonLookAndFeel::getComboBoxArrowInset()
{
    // The distance from the box's right edge to the middle of the arrow; positionComboBoxText()
    // keeps twice this much free of text.
    return 7;
}

// Shared by combo boxes and by labels that look like them, so it takes a plain component and finds
// the combo box colours through it.
void CommonLookAndFeel::drawBoxWithArrow (juce::Graphics& g, juce::Component& component, int width, int height)
{
    const bool enabled = isShownEnabled (component);
    g.setColour (enabled ? component.findColour (juce::ComboBox::backgroundColourId)
                         : component.findColour (disabledBoxBackgroundColourId));
    g.fillRect (0, 0, width, height);

    const auto arrowColour = component.findColour (juce::ComboBox::arrowColourId);

    // A fully transparent arrow colour is the way to get a box without an arrow.
    if (arrowColour.getAlpha() == 0)
        return;

    if (auto arrow = createResourceDrawable ("iconArrowDown_png"))
    {
        // The tint goes onto this call's own copy of the image, so other users of the same
        // resource are not affected.
        if (auto* image = dynamic_cast<juce::DrawableImage*> (arrow.get()))
            image->setOverlayColour (enabled ? arrowColour : scaled (arrowColour, 0.8f));

        // The 16-pixel square is centred on the inset: at width 100 it runs from 85 to 101, with
        // its middle at 93. The height is halved as an integer, so a height of 25 puts the middle
        // at 12.
        const juce::Rectangle<float> box ((float) (width - getComboBoxArrowInset() - 8), (float) (height / 2 - 8), 16.0f, 16.0f);
        arrow->drawWithin (g, box, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
}

void CommonLookAndFeel::drawPopupMenuLabel (juce::Graphics& g, juce::Label& label, const juce::String& text,
                                            juce::Justification justification)
{
    const int width = label.getWidth(), height = label.getHeight();
    // The box fills the whole background, so it has to come before the text.
    drawBoxWithArrow (g, label, width, height);

    const auto textColour = label.findColour (juce::ComboBox::textColourId);
    g.setColour (isShownEnabled (label) ? textColour : scaled (textColour, 0.8f));

    const auto border = label.getBorderSize();
    // Both borders are limited to the space that is left, so the text width cannot go negative. A
    // width of 100 with borders 4 and 2 gives 94 pixels from x = 4; a width of 3 gives 0.
    const int x = juce::jmin (width, border.getLeft());
    const int textWidth = width - x - juce::jmin (width - x, border.getRight());
    g.setFont (label.getFont());
    g.drawText (text, x, 0, textWidth, height, justification, true);
}

juce::Font CommonLookAndFeel::getControlFont()
{
    return juce::Font (13.0f, juce::Font::plain);
}

bool CommonLookAndFeel::highlightsModulatedParameters()
{
    return true;
}

//==============================================================================
void CommonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool, bool)
{
    // Hover and press leave the background alone; drawButtonText() shows them through the text
    // colour.
    g.fillAll (isShownEnabled (button) ? backgroundColour : scaled (backgroundColour, 0.8f));
}

void CommonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown)
{
    // Hovered, pressed and toggled-on buttons share the same text colour.
    const bool on = isHighlighted || isDown || button.getToggleState();
    const auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    g.setColour (isShownEnabled (button) ? colour : scaled (colour, 0.8f));
    g.setFont (getControlFont());
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred, 1, 1.0f);
}

void CommonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    const bool enabled = isShownEnabled (button);
    // The 12-pixel box is centred vertically: a height of 20 puts it at y = 4. It ends at x = 16,
    // so the text at 22 has a 6-pixel gap, and the width less 24 leaves 2 pixels on the right.
    drawTickBox (g, button, 4.0f, (float) (button.getHeight() - 12) * 0.5f, 12.0f, 12.0f, button.getToggleState(), enabled,
                 isHighlighted, isDown);

    // Only the text fades when the button is disabled, since drawTickBox() ignores the enabled
    // flag.
    g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (enabled ? 1.0f : 0.5f));
    g.setFont (getControlFont());
    g.drawFittedText (button.getButtonText(), 22, 0, juce::jmax (0, button.getWidth() - 24), button.getHeight(),
                      juce::Justification::centredLeft, 1, 1.0f);
}

void CommonLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                     bool ticked, bool, bool, bool)
{
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRect (x, y, w, h, 1.0f);

    if (! ticked)
        return;

    g.setColour (component.findColour (juce::ToggleButton::tickColourId));
    const auto tick = getTickShape (0.75f);
    // The tick keeps 2 pixels off the box on each side, so a 12-pixel box holds an 8 x 8 tick. It
    // is stretched to that area, which means the height given to getTickShape() does not set its
    // final size.
    const juce::Rectangle<float> area (x + 2.0f, y + 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f));
    g.fillPath (tick, juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                          .getTransformToFit (tick.getBounds(), area));
}

void CommonLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    g.fillAll (editor.isReadOnly() ? editor.findColour (readOnlyEditorBackgroundColourId)
                                   : editor.findColour (juce::TextEditor::backgroundColourId));
}

void CommonLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A read-only editor keeps one outline whether focused or not. For the others, focus inside a
    // child component counts as well.
    if (editor.isReadOnly())
        g.setColour (editor.findColour (readOnlyEditorOutlineColourId));
    else
        g.setColour (editor.findColour (editor.hasKeyboardFocus (true) ? juce::TextEditor::focusedOutlineColourId
                                                                        : juce::TextEditor::outlineColourId));

    g.drawRect (0, 0, width, height, 1);
}

std::unique_ptr<juce::FocusOutline> CommonLookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    // Describes where the focus outline lies and how it is drawn; the FocusOutline made below
    // takes ownership of it.
    struct Mark : public juce::FocusOutline::OutlineWindowProperties
    {
        juce::Rectangle<int> getOutlineBounds (juce::Component& target) override
        {
            // Growing the bounds by the mark's width on every side puts the mark around the
            // component instead of over its content.
            return target.getScreenBounds().expanded (focusMarkWidth);
        }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            g.setColour (getLightAccent());
            // Builds the mark from nested 1-pixel rings. Ring i is inset by i, so in a window 20
            // wide the rings are 20, 18, 16 and so on, until the mark's width is reached.
            for (int i = 0; i < focusMarkWidth; ++i)
                g.drawRect (i, i, juce::jmax (0, width - 2 * i), juce::jmax (0, height - 2 * i), 1);
        }
    };

    return std::make_unique<juce::FocusOutline> (std::make_unique<Mark>());
}

void CommonLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xff060606));
    // Two 1-pixel frames, one inside the other, then the fill from pixel 2 inwards. The parts do
    // not overlap, so their drawing order is free, but their insets must match.
    g.drawRect (0, 0, width, height, 1);
    g.setColour (juce::Colour (0xff555555));
    g.drawRect (1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2), 1);
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (2, 2, juce::jmax (0, width - 4), juce::jmax (0, height - 4));
}

juce::Font CommonLookAndFeel::getPopupMenuFont()
{
    return getListFont();
}

void CommonLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    // The two edge lines are taken from the height in turn, so a tiny bar never gets a negative
    // fill: height 24 splits into 1, 22 and 1, height 1 into the top line alone.
    const int top = juce::jmin (height, 1);
    const int bottom = juce::jmin (height - top, 1);
    g.setColour (juce::Colour (0xff555555));
    g.fillRect (0, 0, width, top);
    g.fillRect (0, height - bottom, width, bottom);
    g.setColour (juce::Colour (0xff262626));
    g.fillRect (0, top, width, height - top - bottom);
}

void CommonLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // The button area that JUCE passes is ignored; the arrow's place follows from the box's width
    // and height.
    drawBoxWithArrow (g, box, width, height);
}

juce::Font CommonLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getControlFont();
}

juce::Label* CommonLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The combo box takes ownership of the returned label. The font is passed in at creation, so
    // it is in place before any text is laid out into the label's glyph cache.
    return new ComboBoxLabel ({}, getComboBoxFont (box));
}

void CommonLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves the rightmost 14 pixels to the arrow: a box 100 wide gets a label 86 wide. The
    // label's own border then insets the text.
    label.setBounds (0, 0, box.getWidth() - 14, box.getHeight());
}

juce::Rectangle<int> CommonLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                                          juce::Rectangle<int> parentArea)
{
    // Only the size is needed here, so the colour passed in makes no difference.
    const auto layout = layoutTooltipText (tipText, opaqueBlack, 13.0f);
    const int width = (int) (layout.getWidth() + 14.0f);
    const int height = (int) (layout.getHeight() + 6.0f);

    int x = screenPosition.x;

    // A tip that would cross the right edge is moved back to end there: with the edge at 1000, a
    // tip 60 wide at x = 980 moves to 940.
    if (parentArea.getRight() < screenPosition.x + width)
        x = parentArea.getRight() - width;

    int y = screenPosition.y + 16;

    // Near the bottom the tip moves up from the area's edge, not from the pointer. With the bottom
    // at 800, a 20-pixel tip for a pointer at y = 780 would need 816, so it goes to 752.
    if (parentArea.getBottom() < screenPosition.y + height + 16)
        y = parentArea.getBottom() - height - 28;

    // Catches the remaining cases, such as a tip pushed past the left or top edge or one larger
    // than the area.
    return juce::Rectangle<int> (x, y, width, height).constrainedWithin (parentArea);
}

void CommonLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (tooltipBackgroundColourId));
    g.setColour (juce::Colour (textGrey));
    g.setFont (getControlFont());
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, true);
}

void CommonLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                               const juce::String& columnName, int, int width, int height,
                                               bool isMouseOver, bool isMouseDown, int columnFlags)
{
    const auto highlight = header.findColour (juce::TableHeaderComponent::highlightColourId);

    // A press shows the full highlight and hovering 0.625 of its alpha, so 255 becomes 159. A
    // press is tested first because the mouse is usually over the column then too.
    if (isMouseDown)
        g.fillAll (highlight);
    else if (isMouseOver)
        g.fillAll (highlight.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (highlight.getAlpha() * 0.625f))));

    juce::Rectangle<int> area (4, 0, juce::jmax (0, width - 8), juce::jmax (0, height));
    juce::Rectangle<int> arrowArea;
    const auto textColour = header.findColour (juce::TableHeaderComponent::textColourId);

    // Draws an icon in place of the title. The 10 pixels for the sort arrow are cut off first, so
    // the icon is centred in what remains: a column 40 wide leaves 22, which puts a 12-pixel icon
    // at x = 9.
    const auto iconColumn = [&] (const char* resourceName, int side)
    {
        arrowArea = area.removeFromRight (juce::jmin (area.getWidth(), 10));

        if (auto icon = createIconDrawable (resourceName, textColour))
            icon->drawWithin (g, juce::Rectangle<int> ((area.getWidth() - side) / 2 + 4, (height - side) / 2, side, side).toFloat(),
                              juce::RectanglePlacement::centred, 1.0f);
    };

    if (columnName == "Write Protected")
        iconColumn ("iconLock_svg", 12);
    else if (columnName == "Favorite")
        iconColumn ("iconFavoriteOn_svg", 11);
    else
    {
        g.setColour (textColour);
        g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
        // The arrow follows directly after the title. In a column 100 wide, a title 40.3 wide
        // takes 43 of the 92 pixels, so the arrow area starts at x = 47. A title that fills the
        // column leaves this area with no width, and the arrow is then centred on the title's
        // right end.
        const int textWidth = juce::jmin (area.getWidth(),
                                          (int) std::ceil (g.getCurrentFont().getStringWidthFloat (columnName)) + 2);
        arrowArea = { area.getX() + textWidth, 0, juce::jmin (area.getWidth() - textWidth, 10), height };
    }

    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;

    if (forwards || backwards)
    {
        juce::Path arrow;
        // Y grows downwards, so the negative tip makes the arrow point up for a forwards sort and
        // the positive one down for a backwards sort.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        const juce::Rectangle<float> box ((float) (arrowArea.getX() + (arrowArea.getWidth() - 8) / 2),
                                          (float) (arrowArea.getY() + (arrowArea.getHeight() - 6) / 2), 8.0f, 6.0f);
        g.setColour (textColour);
        // Proportions are kept, so the 1 x 0.8 triangle becomes 7.5 x 6 within the 8 x 6 box.
        g.fillPath (arrow, arrow.getTransformToScaleToFit (box, true));
    }
}

void CommonLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int, int, bool, bool isMouseOver,
                                                         bool isMouseDragging)
{
    // At rest nothing is drawn, and whatever lies behind the bar stays visible.
    if (isMouseOver || isMouseDragging)
        g.fillAll (juce::Colour (accentBlue));
}

//==============================================================================
juce::Typeface::Ptr getRobotoTypeface()
{
    // The font is loaded on the first call and shared afterwards. A missing resource gives a null
    // pointer, which is remembered as well, so callers must be ready for null.
    static const juce::Typeface::Ptr typeface = []() -> juce::Typeface::Ptr
    {
        int size = 0;

        if (const char* data = BinaryData::getNamedResource ("RobotoRegular_ttf", size))
            return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

        return nullptr;
    }();

    return typeface;
}

juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour, float height)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    // The height is limited before the font is made, so zero or a negative value becomes 0.1.
    attributed.append (text, juce::Font (juce::Font::getDefaultSansSerifFontName(), juce::jlimit (0.1f, 10000.0f, height), juce::Font::bold),
                       colour);

    juce::TextLayout layout;
    // Lines wrap at 400 pixels at most and are evened out, which avoids a last line with a single
    // short word.
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    return layout;
}

void setupLabel (juce::Label& label, const juce::String& text, juce::Justification justification, const juce::Font& font)
{
    // The font is set before the text because a CachedGlyphLabel lays out its glyphs with the
    // current font as soon as the text changes.
    label.setFont (font);
    label.setText (text, juce::dontSendNotification);

    if (label.getJustificationType() != justification)
    {
        label.setJustificationType (justification);
        label.repaint();
    }

    if (label.getBorderSize() != juce::BorderSize<int> (0))
    {
        label.setBorderSize (juce::BorderSize<int> (0));
        label.repaint();
    }
}

juce::Image createMinusButtonImage (juce::Colour circleColour, juce::Colour signColour)
{
    // The image starts out transparent, so the corners outside the circle stay clear.
    juce::Image image (juce::Image::ARGB, 19, 19, true);
    juce::Graphics g (image);
    g.setColour (circleColour);
    g.fillEllipse (0.0f, 0.0f, 19.0f, 19.0f);
    g.setColour (signColour);
    // The sign is 11 pixels long and centred on 9.5, the middle of the 19-pixel image.
    g.drawLine (4.0f, 9.5f, 15.0f, 9.5f);
    return image;
}

juce::Image createPlusButtonImage (juce::Colour circleColour, juce::Colour signColour)
{
    juce::Image image (juce::Image::ARGB, 46, 46, true);
    juce::Graphics g (image);
    g.setColour (circleColour);
    g.fillEllipse (0.0f, 0.0f, 46.0f, 46.0f);
    g.setColour (signColour);
    // Both bars are centred: 9.2 + 27.6 leaves 9.2 on the far side, and 21.62 + 2.76 leaves 21.62.
    // A change to one bar's length or thickness needs its offset changed too.
    g.fillRect (9.2f, 21.62f, 27.6f, 2.76f);
    g.fillRect (21.62f, 9.2f, 2.76f, 27.6f);
    return image;
}

namespace
{
/** Each embedded drawable decoded once: pages build hundreds of icons from a few dozen resources,
    and parsing an SVG costs many times its copy. Goes with JUCE's shutdown, as components must. */
class DecodedResources : public juce::DeletedAtShutdown
{
public:
    // Resets the singleton pointer when JUCE deletes the object at shutdown, so that it does not
    // dangle.
    ~DecodedResources() override { clearSingletonInstance(); }

    // Returns a copy that the caller owns and may recolour, or null when the resource is missing
    // or is not an image.
    std::unique_ptr<juce::Drawable> copyOf (const char* resourceName)
    {
        // Held over the lookup, the decoding and the copying, so two threads cannot decode the
        // same resource at once or copy an entry that is still being filled.
        const std::lock_guard lock (mutex);
        auto [entry, added] = decoded.try_emplace (resourceName);

        // Decoding runs only for a name not seen before. A failed attempt leaves a null entry
        // behind, so later calls return null without trying again.
        if (int size = 0; added)
            if (const char* data = BinaryData::getNamedResource (resourceName, size))
                entry->second = juce::Drawable::createFromImageData (data, (size_t) size);

        return entry->second != nullptr ? entry->second->createCopy() : nullptr;
    }

    // False allows the store to be created again after its deletion, so getInstance() can be used
    // without a null check.
    JUCE_DECLARE_SINGLETON (DecodedResources, false)

private:
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<juce::Drawable>, std::less<>> decoded;
};

JUCE_IMPLEMENT_SINGLETON (DecodedResources)
} // namespace

std::unique_ptr<juce::Drawable> createResourceDrawable (const char* resourceName)
{
    return DecodedResources::getInstance()->copyOf (resourceName);
}

std::unique_ptr<juce::Drawable> createIconDrawable (const char* resourceName, juce::Colour colour)
{
    auto drawable = createResourceDrawable (resourceName);

    // Recolouring changes the drawable itself, which is fine on a private copy; done on the stored
    // one, the first colour would stick for all later icons of that name.
    if (drawable != nullptr)
        drawable->replaceColour (opaqueBlack, colour);

    return drawable;
}
} // namespace Corvane::Common
