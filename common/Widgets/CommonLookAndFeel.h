#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** The application's palette and flat dark drawing style, and the base of every look-and-feel of
    the application: each instance sets the whole palette. Widgets reach its own operations by
    casting their look-and-feel. */
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Named ids of the look-and-feel's own colours (0 to 44, beside the toolkit's ids). */
    enum ColourIds
    {
        selectedRowColourId = 0,
        valueBackgroundColourId = 1,
        panelBackgroundColourId = 2,
        boxFillColourId = 4,
        dimmedAreaColourId = 5,
        boxOutlineColourId = 6,
        modulationColourId = 9,
        readOnlyEditorBackgroundColourId = 10,
        readOnlyEditorOutlineColourId = 11,
        disabledBoxBackgroundColourId = 12,
        evenRowColourId = 14,
        oddRowColourId = 15,
        knobBodyColourId = 16,
        knobBodyDisabledColourId = 17,
        knobOutlineColourId = 18,
        knobArcColourId = 19,
        knobTrackColourId = 21,
        knobTrackDisabledColourId = 22,
        knobPointerColourId = 23,
        knobPointerDisabledColourId = 24,
        tooltipBackgroundColourId = 32,
        iconColourId = 36,
        closeIconColourId = 36,
        disabledTextColourId = 37,
        titleTextColourId = 38,
        enableOnColourId = 40
    };

    /** Shared palette constants. */
    static constexpr juce::uint32 accentBlue = 0xff0060d4;
    static constexpr juce::uint32 modulationOrange = 0xffd48600;
    static constexpr juce::uint32 textGrey = 0xffb3b3b3;
    static constexpr juce::uint32 lightGrey = 0xffd9d9d9;

    /** Sets the whole palette. */
    CommonLookAndFeel();

    /** colour with red, green and blue each multiplied by factor and truncated, alpha kept. */
    static juce::Colour scaled (juce::Colour colour, float factor);
    /** colour with red, green and blue c each turned into 255 − (255 − c) × factor, truncated. */
    static juce::Colour towardsWhite (juce::Colour colour, float factor);
    /** The accent blue brightened by 0.2, computed once. */
    static juce::Colour getLightAccent();

    //==============================================================================
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    /** 8. */
    int getDefaultScrollbarWidth() override;

    //==============================================================================
    /** A plain font of height 14, for list cells and pop-up menus. */
    virtual juce::Font getListFont();
    /** One cell of a database list: lock and star icons for their columns, else the value's text. */
    virtual void paintListCell (juce::Graphics& g, int rowNumber, int columnId, const juce::String& columnName, int width,
                                int height, bool rowIsSelected, juce::var value);
    /** A list row in the selection colour, else alternating even and odd colours. */
    virtual void paintListRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected);
    /** Outlines the whole component, 1 pixel thick, in the modulation orange. */
    virtual void drawModulationTargetOutline (juce::Graphics& g, juce::Component& component);
    /** 7: from the right edge of a combo box to the centre of its arrow. */
    virtual int getComboBoxArrowInset();
    /** A pop-up menu label drawn like a combo box, with its text. */
    virtual void drawPopupMenuLabel (juce::Graphics& g, juce::Label& label, const juce::String& text,
                                     juce::Justification justification);
    /** A plain font of height 13, for buttons, tooltips and most labels. */
    virtual juce::Font getControlFont();
    /** True: widgets of modulated parameters draw in the modulation orange. */
    virtual bool highlightsModulatedParameters();

    //==============================================================================
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isHighlighted, bool isDown) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    /** The focus mark of a control that asks for one (`setHasFocusOutline`): a 2-pixel frame in the
        light accent just outside it. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component& component) override;
    /** How far the focus mark stands outside its control. */
    static constexpr int focusMarkWidth = 2;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& menuBar) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    /** Makes a ComboBoxLabel in the combo box's font. */
    juce::Label* createComboBoxTextBox (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    /** Places a tooltip below-right of the mouse, left of it at the right edge and 28 pixels above
        the area's bottom near the bottom. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    void drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;

protected:
    /** The lock or star icon of a list cell, in colour, centred in a square of side at most maxSide. */
    static void drawCellIcon (juce::Graphics& g, const char* resourceName, juce::Colour colour, int width, int height,
                              int maxSide);
    /** Draws the icon of a "Write Protected" or "Favorite" cell; false for any other column. */
    bool paintIconCell (juce::Graphics& g, const juce::String& columnName, int width, int height, const juce::var& value);

private:
    /** The background and arrow of a combo box or pop-up label; colours read from component. */
    void drawBoxWithArrow (juce::Graphics& g, juce::Component& component, int width, int height);
};

/** The embedded Roboto Regular typeface, made once per process; null when the resource is missing. */
juce::Typeface::Ptr getRobotoTypeface();
/** A tooltip's text: bold, height clamped to 0.1…10000, in colour, centred, lines at most 400 pixels. */
juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour, float height);
/** Sets a label's font, text (without notification), justification and a zero border. */
void setupLabel (juce::Label& label, const juce::String& text, juce::Justification justification, const juce::Font& font);
/** A 19 × 19 round button image with a minus sign. */
juce::Image createMinusButtonImage (juce::Colour circleColour, juce::Colour signColour);
/** A 46 × 46 round button image with a plus sign. */
juce::Image createPlusButtonImage (juce::Colour circleColour, juce::Colour signColour);
/** The drawable of an embedded SVG or PNG resource, or null when the resource is missing. */
std::unique_ptr<juce::Drawable> createResourceDrawable (const char* resourceName);
/** The drawable of an embedded black SVG icon recoloured to colour, or null. */
std::unique_ptr<juce::Drawable> createIconDrawable (const char* resourceName, juce::Colour colour);
} // namespace Corvane::Common
