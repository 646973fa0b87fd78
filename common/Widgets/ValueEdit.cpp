/*
 * Ties a label to a parameter connection. Updates come in through connectionValueChanged, which
 * rewrites the text without notifying, so showing a value never counts as an edit. Edits go out by
 * three routes: a drag writes the normalised value between mouseDown, which opens a change
 * gesture, and mouseUp, which ends it; the wheel steps the index; typed text passes through
 * textWasEdited. Drag and wheel first ask isEditingAllowed, which fails without a connection.
 */
#include "common/Widgets/ValueEdit.h"

namespace Corvane::Common
{
ValueEdit::ValueEdit (ModulationManagerComponent* manager, ParameterConnection* boundConnection, int fontHeight,
                      juce::Justification justification, bool withUnit)
    : TypedParameterWidget<CachedGlyphLabel> (manager, boundConnection, juce::String(), juce::Font ((float) fontHeight),
                                              justification),
      showsUnit (withUnit)
{
    setFontAndJustification (juce::Font ((float) fontHeight), justification);

    if (connection != nullptr)
    {
        connectionEnablementChanged (*connection);
        connectionValueChanged (*connection);
    }
}

ValueEdit::ValueEdit (juce::Justification justification)
    : TypedParameterWidget<CachedGlyphLabel> (nullptr, nullptr, juce::String(), juce::Font (11.0f), justification)
{
    setFontAndJustification (juce::Font (11.0f), justification);
}

// Leaves single-click editing switched on, so a caption that must stay fixed has to call
// setEditable again afterwards, as WidgetWithLabel does.
void ValueEdit::setFontAndJustification (const juce::Font& font, juce::Justification justification)
{
    if (getJustificationType() != justification)
    {
        setJustificationType (justification);
        repaint();
    }

    setFont (font);

    if (getMinimumHorizontalScale() != 1.0f)
    {
        setMinimumHorizontalScale (1.0f);
        repaint();
    }

    setColour (juce::Label::textColourId, juce::Colour (CommonLookAndFeel::textGrey));
    setEditable (true, false, false);
}

void ValueEdit::connectionValueChanged (ParameterConnection& changed)
{
    setText (changed.getText (showsUnit), juce::dontSendNotification);
    updateTooltip();
}

bool ValueEdit::isEditingAllowed()
{
    return connection != nullptr && isEnabled() && connection->isEnabled() && connection->isNumeric();
}

void ValueEdit::mouseDown (const juce::MouseEvent& event)
{
    if (modulationTargetEnabled)
        showAsModulationTarget (0);

    if (isEditingAllowed())
    {
        connection->beginChangeGesture();
        // The drag is measured from this value and the press position, not from the previous
        // event, so overshooting an end and coming back keeps no error.
        dragStartValue = connection->getNormalisedValue();
    }

    juce::ignoreUnused (event);
}

void ValueEdit::mouseDrag (const juce::MouseEvent& event)
{
    if (! isEditingAllowed())
        return;

    // Screen y grows downwards, hence the minus: from 0.5, moving up 25 pixels gives dy = 25 and
    // 0.5 + 25 / 100 = 0.75.
    const int dy = -juce::roundToInt (event.position.y - event.mouseDownPosition.y);
    connection->setNormalisedValue (juce::jlimit (0.0f, 1.0f, dragStartValue + (float) dy / (float) dragPixelsPerRange));
}

void ValueEdit::mouseUp (const juce::MouseEvent& event)
{
    CachedGlyphLabel::mouseUp (event);

    if (isEditingAllowed())
        connection->endChangeGesture();
}

juce::TextEditor* ValueEdit::createEditorComponent()
{
    auto* editor = CachedGlyphLabel::createEditorComponent();
    editor->setPopupMenuEnabled (false);
    editor->setIndents (0, 0);
    editor->setBorder (getBorderSize());
    editor->setJustification (getJustificationType());
    return editor;
}

void ValueEdit::editorShown (juce::TextEditor* editor)
{
    CachedGlyphLabel::editorShown (editor);

    if (connection != nullptr && editor != nullptr)
    {
        // The editor starts with the text without its unit, all selected, so typing replaces it.
        editor->setText (connection->getText (false), false);
        editor->selectAll();
    }
}

void ValueEdit::textWasEdited()
{
    if (connection == nullptr)
        return;

    connection->beginGestureAndSetText (getText());
    // Reads the text back from the connection, so the label shows the parameter's own formatting
    // instead of what was typed.
    connectionValueChanged (*connection);
}

void ValueEdit::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::Component::mouseWheelMove (event, wheel);

    if (! isEditingAllowed() || ! wheelStepsValue || ! acceptWheelEvent (event, wheel))
        return;

    // False keeps the typed text: it is committed through textWasEdited before the step, which
    // then starts from it.
    if (isBeingEdited())
        hideEditor (false);

    const float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    const float d = wheel.isReversed ? -delta : delta;

    if (d != 0.0f)
        stepIndex (d > 0.0f ? 1 : -1);
}

void ValueEdit::paint (juce::Graphics& g)
{
    // Must precede the base paint, which draws with this colour. Setting an unchanged colour
    // triggers no repaint, so painting does not loop.
    if (coloursByModulation && highlightsModulatedParameters())
        setColour (juce::Label::textColourId,
                   juce::Colour (hasModulations() ? CommonLookAndFeel::modulationOrange : CommonLookAndFeel::textGrey));

    TypedParameterWidget<CachedGlyphLabel>::paint (g);
}
} // namespace Corvane::Common
