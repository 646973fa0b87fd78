#pragma once

#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/TypedParameterWidget.h"

namespace Corvane::Common
{
/** The editor's small editable number: shows a parameter's value text, changes it by vertical
    drags (100 pixels for the whole range) and the wheel, and takes a typed value after a single
    click. Without a connection it is a plain caption. */
class ValueEdit : public TypedParameterWidget<CachedGlyphLabel>
{
public:
    /** A value edit bound to connection, in a plain font of fontHeight. */
    ValueEdit (ModulationManagerComponent* manager, ParameterConnection* connection, int fontHeight,
               juce::Justification justification, bool showsUnit);
    /** A caption: no connection, font height 11; the owner sets its text. */
    explicit ValueEdit (juce::Justification justification);

    /** Sets the font and justification, never squeezes the text, and makes it editable on a single click. */
    virtual void setFontAndJustification (const juce::Font& font, juce::Justification justification);
    /** Whether the wheel steps the value. */
    void setWheelStepsValue (bool steps) noexcept { wheelStepsValue = steps; }
    /** Whether the text turns orange while the parameter has modulations. */
    void setColoursByModulation (bool colours) noexcept { coloursByModulation = colours; }

    //==============================================================================
    void connectionValueChanged (ParameterConnection&) override;
    void connectionRangeChanged (ParameterConnection& changed) override { connectionValueChanged (changed); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

protected:
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;
    void editorShown (juce::TextEditor* editor) override;

private:
    bool isEditingAllowed();

    bool coloursByModulation = true;
    bool showsUnit = false;
    float dragStartValue = 0.0f;
    int dragPixelsPerRange = 100;
    bool wheelStepsValue = true;
};
} // namespace Corvane::Common
