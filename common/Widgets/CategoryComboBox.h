#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class ApplicationContext;

/** A combo box of sound categories, its text shown through the look-and-feel's cached-glyph label. */
class CategoryComboBox : public juce::ComboBox
{
public:
    /** An empty box named name. */
    explicit CategoryComboBox (const juce::String& name = {});

    /** Fills the box with the context's categories of dataType (and additionalType), "None" first,
        and shows value ("None" when empty); a value outside the list or "<Multiple Values>" comes
        first as item 1. An empty category list leaves the box empty. Sends no notification. */
    void setup (ApplicationContext* context, int dataType, const juce::String& additionalType, const juce::String& value);

    /** Whether the last setup added "<Multiple Values>" as item 1. */
    bool hasMultipleValues() const noexcept { return hasMultipleValuesItem; }

protected:
    /** The id the last setup selected. */
    int initialId = 0;
    /** The text the box last showed to its users. */
    juce::String lastText;
    /** Whether the last setup added "<Multiple Values>" as item 1. */
    bool hasMultipleValuesItem = false;
};
} // namespace Corvane::Common
