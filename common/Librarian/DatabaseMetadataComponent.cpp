#include "common/Librarian/DatabaseMetadataComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/LibrarianTexts.h"

namespace Corvane::Common
{
namespace
{
const juce::String multipleValuesText (LibrarianTexts::multipleValues);
constexpr int disabledTextColourId = 37;
} // namespace

void DatabaseMetadataComponent::MetadataComboBox::lookAndFeelChanged()
{
    CategoryComboBox::lookAndFeelChanged();

    for (auto* child : getChildren())
        if (child->getComponentID() == "ComboBoxCachedGlyphLabel")
            child->setColour (disabledTextColourId, findColour (juce::Label::textColourId));
}

void DatabaseMetadataComponent::MetadataComboBox::setCategoryItems (ApplicationContext* context, int dataType,
                                                                     const juce::String& additionalType, const juce::String& currentValue)
{
    clear (juce::dontSendNotification);
    auto names = context != nullptr ? context->getCategoryNames (dataType, additionalType) : juce::StringArray();

    if (names.isEmpty())
        return;

    names.sort (false);
    names.insert (0, "None");
    multipleValues = currentValue == multipleValuesText;
    int id = 1;

    if (multipleValues)
        addItem (multipleValuesText, id++);
    else if (! names.contains (currentValue) && currentValue.isNotEmpty())
        addItem (currentValue, id++);

    for (const auto& name : names)
    {
        // An empty name keeps its id, so the ids of the names after it do not move.
        if (name.isNotEmpty())
            addItem (name, id);

        ++id;
    }

    valueText = currentValue.isEmpty() ? juce::String ("None") : currentValue;
    setText (valueText, juce::dontSendNotification);
    lastSelectedId = getSelectedId();
}
} // namespace Corvane::Common
