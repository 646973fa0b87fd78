#pragma once

#include "common/Widgets/CategoryComboBox.h"

namespace Corvane::Common
{
class ApplicationContext;

/** The sound-database metadata editor.
    Stand-in: only its category combo box; the metadata editor's issue completes it. */
class DatabaseMetadataComponent
{
public:
    /** The box of a category field: the product's category names for a data type, "None" first,
        and a value outside the list or "<Multiple Values>" as an extra first item. */
    class MetadataComboBox : public CategoryComboBox
    {
    public:
        using CategoryComboBox::CategoryComboBox;

        /** Gives the cached-glyph text label this box's text colour for its disabled state too. */
        void lookAndFeelChanged() override;
        /** Fills the box with the categories of dataType (and additionalType) and shows currentValue. */
        void setCategoryItems (ApplicationContext* context, int dataType, const juce::String& additionalType,
                               const juce::String& currentValue);

        /** The text shown for the edited objects ("None" for an empty value). */
        const juce::String& getValueText() const noexcept { return valueText; }
        /** Whether the edited objects have differing values. */
        bool hasMultipleValues() const noexcept { return multipleValues; }

    private:
        int lastSelectedId = 0;
        juce::String valueText;
        bool multipleValues = false;
    };
};
} // namespace Corvane::Common
