/*
 * Wraps a parameter widget, a caption and, for two widget types, a value readout into one
 * component that acts as the parameter's single modulation target. The constructor settles the
 * side and widths, builds the children, turns off their own modulation handling and then listens
 * to their mouse events, so that the composite can act for all of them. The type T decides at
 * compile time how the inner widget is built, whether the side is fixed and how the caption is
 * aligned. resized then shares out the area, taking the readout first, the caption next and
 * leaving the rest to the widget.
 */
#pragma once

#include "common/Widgets/ComponentWithTooltip.h"
#include "common/Widgets/Knob.h"
#include "common/Widgets/NoteResolutionSlider.h"
#include "common/Widgets/NoteSlider.h"
#include "common/Widgets/PopupMenuLabel.h"
#include "common/Widgets/PopupMenuLabelModSource.h"
#include "common/Widgets/SimpleParameterTextButton.h"
#include "common/Widgets/SimpleParameterToggleButton.h"
#include "common/Widgets/ValueEdit.h"

#include <cmath>
#include <optional>
#include <type_traits>

namespace Corvane::Common
{
/** A parameter widget of class T with its caption and, for sliders and knobs, a value readout,
    laid out on one side. The composite is the modulation target and draws the highlight for its
    whole area; clicks, hover and drops anywhere on it count for its parameter. */
template <typename T>
class WidgetWithLabel : public TypedParameterWidget<ComponentWithTooltip>
{
public:
    /** Where the caption goes. */
    enum LabelSide
    {
        above = 0,
        aboveWithoutGap = 1,
        below = 2,
        left = 3,
        none = 4
    };

    /** Whether the instance shows a value readout. */
    static constexpr bool hasReadout = std::is_same_v<T, ValueSlider> || std::is_same_v<T, Knob>;

    /** A composite over connection; an empty caption text shows the connection's name; a caption
        width of 0 is computed from the text; a readout width of 0 is a quarter of the inner width
        (side 3 only). The toggle always puts its caption left, 110 wide; the note sliders above. */
    WidgetWithLabel (ModulationManagerComponent* manager, ParameterConnection* connection, int side, const juce::String& captionText,
                     int captionWidthToUse = 0, int valueEditWidthToUse = 0)
        : TypedParameterWidget<ComponentWithTooltip> (manager, connection),
          labelSide (fixedSide().value_or (side)),
          captionWidth (std::is_same_v<T, SimpleParameterToggleButton> ? 110 : captionWidthToUse),
          valueEditWidth (valueEditWidthToUse)
    {
        // Only a knob with side none goes without a caption. Other types with that side still get
        // one, but resized gives it no bounds, so it does not show. Without a connection an empty
        // text stays empty, as there is no name to fall back on.
        if (! std::is_same_v<T, Knob> || labelSide != none)
            makeCaption (captionText.isNotEmpty() || connection == nullptr ? captionText : connection->getName());

        widget = createWidget (manager, connection);
        addAndMakeVisible (*widget);
        // Both are off because the composite is the target and draws the highlight; otherwise the
        // same parameter would be offered and marked twice.
        widget->setModulationTargetEnabled (false);
        widget->setShowsModulationHighlight (false);

        if constexpr (hasReadout)
        {
            valueEdit = std::make_unique<ValueEdit> (manager, connection, 10, juce::Justification::centred, false);
            addAndMakeVisible (*valueEdit);
            valueEdit->setModulationTargetEnabled (false);
            valueEdit->setColoursByModulation (false);
            // The order is top, left, bottom, right.
            valueEdit->setBorderSize ({ labelSide == below ? 2 : 0, labelSide == left ? 3 : 0, labelSide == above ? 2 : 0,
                                        labelSide == left ? 3 : 0 });
        }

        // True includes events of nested children, so a press on the caption, the readout or the
        // inner widget also reaches this object's mouse methods.
        addMouseListener (this, true);

        // Comes last, when the children exist and the composite can take on the connection's state
        // as a whole.
        if (connection != nullptr)
            connectionTargetChanged (*connection);
    }

    /** Stops hearing its children before they go. */
    ~WidgetWithLabel() override { removeMouseListener (this); }

    /** The inner widget. */
    T& getWidget() noexcept { return *widget; }
    /** The caption, or null. */
    ValueEdit* getCaption() noexcept { return caption.get(); }
    /** The value readout, or null. */
    ValueEdit* getValueEdit() noexcept { return valueEdit.get(); }
    /** The side of the caption. */
    int getLabelSide() const noexcept { return labelSide; }
    /** The caption width used on side 3. */
    int getCaptionWidth() const noexcept { return captionWidth; }

    // A margin of one pixel is kept all round, and every part is capped by the space still left,
    // so a composite that is too small squeezes the widget to nothing before the sizes turn
    // negative. Above and left use the caption without a null check; the constructor omits it only
    // for side none, which takes the last branch.
    void resized() override
    {
        int w = juce::jmax (getWidth() - 2, 0);
        int h = juce::jmax (getHeight() - 2, 0);
        // An editable caption makes e = 1, which lets the boxes that use it grow by a pixel at top
        // and bottom, into the margin or a neighbour.
        const int e = caption != nullptr && (caption->isEditableOnSingleClick() || caption->isEditableOnDoubleClick()) ? 1 : 0;
        const int captionHeight = caption != nullptr ? (int) caption->getFont().getHeight() : 0;
        const int valueHeight = valueEdit != nullptr ? (int) valueEdit->getFont().getHeight() : 0;

        if (labelSide == above || labelSide == aboveWithoutGap)
        {
            if (valueEdit != nullptr)
            {
                const int vh = juce::jmin (h, valueHeight);
                valueEdit->setBounds (1, h - vh + 1, w, vh);
                h -= vh;
            }

            const int ch = juce::jmin (h, captionHeight);
            caption->setBounds (1, 1 - e, w, juce::jmax (ch + 2 * e, 0));
            h -= ch;
            widget->setBounds (1, ch + 1, w, h);
        }
        else if (labelSide == left)
        {
            if (valueEdit != nullptr)
            {
                // A given width is used as it is, otherwise a quarter, cut to whole pixels. At a
                // width of 200, w is 198 and the readout takes 49 from x = 150; a caption of 60
                // then leaves the widget 89 from x = 61.
                const int vw = juce::jmin (w, (int) (valueEditWidth != 0 ? (float) valueEditWidth : (float) w * 0.25f));
                valueEdit->setBounds (w - vw + 1, 1 - e, juce::jmax (vw, 0), juce::jmax (h + 2 * e, 0));
                w -= vw;
            }

            const int cw = juce::jmin (w, captionWidth);
            caption->setBounds (1, 1, cw, h);
            w -= cw;
            widget->setBounds (cw + 1, 1, w, h);
        }
        else
        {
            if (valueEdit != nullptr)
            {
                // Three pixels more than the font height. In a 60 by 60 composite with the caption
                // below, h is 58: the readout takes 13 from y = 46, an 11-high caption sits at y =
                // 35 and the widget keeps 34.
                const int vh = juce::jmin (h, (int) ((float) valueHeight + 3.0f));
                valueEdit->setBounds (1, h - vh + 1, w, vh);
                h -= vh;
            }

            if (labelSide == below)
            {
                const int ch = juce::jmin (h, captionHeight);
                caption->setBounds (1, h - ch + 1 - e, w, juce::jmax (ch + 2 * e, 0));
                h -= ch;
            }

            widget->setBounds (1, 1, w, h);
        }
    }

private:
    // An empty result leaves the choice to the caller. Being static, it can run in the initialiser
    // list before any member is set.
    static std::optional<int> fixedSide()
    {
        if constexpr (std::is_same_v<T, SimpleParameterToggleButton>)
            return left;
        else if constexpr (std::is_same_v<T, NoteSlider> || std::is_same_v<T, NoteResolutionSlider>)
            return above;
        else
            return std::nullopt;
    }

    // Reads labelSide, so it may only run once that is set. For the remaining types, side above
    // aligns the caption left while aboveWithoutGap centres it.
    juce::Justification captionJustification() const
    {
        if constexpr (std::is_same_v<T, Knob>)
            return juce::Justification::centred;
        else if constexpr (std::is_same_v<T, ValueSlider>)
            return labelSide == left ? juce::Justification::centredRight : juce::Justification::centred;
        else
            return labelSide == above ? juce::Justification::centredLeft
                                      : (labelSide == left ? juce::Justification::centredRight : juce::Justification::centred);
    }

    void makeCaption (const juce::String& text)
    {
        caption = std::make_unique<ValueEdit> (captionJustification());
        addAndMakeVisible (*caption);
        caption->setText (text, juce::dontSendNotification);
        // The ValueEdit constructor makes its text editable on a click, so this has to come after
        // it.
        caption->setEditable (false, false, false);
        caption->setColoursByModulation (false);
        // The three pixels lie on the edge facing the widget and inside the caption's bounds, so
        // they take room from the text and not from the layout.
        caption->setBorderSize ({ labelSide == below ? 3 : 0, 0, labelSide == above ? 3 : 0, labelSide == left ? 3 : 0 });

        // Rounds up so that the text is not cut, then adds 10 pixels: a text 42.3 wide gives 43 +
        // 10 = 53. A toggle arrives with 110 and skips this.
        if (captionWidth == 0)
            captionWidth = (int) std::ceil (caption->getFont().getStringWidthFloat (text)) + 10;
    }

    // The constructors differ by type, and if constexpr compiles only the branch that fits T. A
    // new widget type needs either a constructor from manager and connection or a branch of its
    // own.
    static std::unique_ptr<T> createWidget (ModulationManagerComponent* manager, ParameterConnection* connection)
    {
        if constexpr (std::is_same_v<T, ValueSlider>)
            return std::make_unique<T> (manager, connection, juce::Slider::LinearHorizontal);
        else if constexpr (std::is_same_v<T, ValueEdit>)
            return std::make_unique<T> (manager, connection, 11, juce::Justification::centred, false);
        else if constexpr (std::is_same_v<T, PopupMenuLabel> || std::is_same_v<T, PopupMenuLabelModSource>)
            return std::make_unique<T> (manager, connection, 11, juce::Justification::centredLeft);
        else if constexpr (std::is_same_v<T, SimpleParameterTextButton>)
            return std::make_unique<T> (manager, connection, juce::Colour (0xff626262), juce::Colour (0xff2a7adb), juce::String(),
                                        juce::String());
        else
            return std::make_unique<T> (manager, connection);
    }

    std::unique_ptr<T> widget;
    std::unique_ptr<ValueEdit> caption;
    std::unique_ptr<ValueEdit> valueEdit;
    int labelSide = above;
    int captionWidth = 0;
    int valueEditWidth = 0;
};
} // namespace Corvane::Common
