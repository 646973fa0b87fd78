/*
 * Fills a combo box with category names and selects the current value without notifying anyone.
 * Item ids are handed out in display order from 1, so they depend on whether an extra first item
 * was needed.
 */
#include "common/Widgets/CategoryComboBox.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/LibrarianTexts.h"

namespace Corvane::Common
{
CategoryComboBox::CategoryComboBox (const juce::String& name) : juce::ComboBox (name)
{
}

void CategoryComboBox::setup (ApplicationContext* context, int dataType, const juce::String& additionalType,
                              const juce::String& value)
{
    clear (juce::dontSendNotification);
    auto names = context != nullptr ? context->getCategoryNames (dataType, additionalType) : juce::StringArray();

    if (names.isEmpty())
        return;

    // "None" goes in after the sort, or it would land among the names.
    names.sort (false);
    names.insert (0, "None");
    const juce::String multipleValues (LibrarianTexts::multipleValues);
    hasMultipleValuesItem = value == multipleValues;
    int id = 1;

    // With a value missing from the names, that value gets id 1 and "None" id 2; otherwise "None"
    // has id 1.
    if (hasMultipleValuesItem)
        addItem (multipleValues, id++);
    else if (! names.contains (value) && value.isNotEmpty())
        addItem (value, id++);

    for (const auto& name : names)
    {
        // An empty name keeps its id, so the ids of the names after it do not move.
        if (name.isNotEmpty())
            addItem (name, id);

        ++id;
    }

    lastText = value.isEmpty() ? juce::String ("None") : value;
    setText (lastText, juce::dontSendNotification);
    initialId = getSelectedId();
}
} // namespace Corvane::Common
