#pragma once

#include "common/Librarian/DatabaseTagComponent.h"

namespace Corvane::Common
{
/** The "Categories" tag list: the product's main categories of the shown kinds of sound. */
class DatabaseCategoriesComponent : public DatabaseTagComponent
{
public:
    using DatabaseTagComponent::DatabaseTagComponent;

    /** The context's category names of the data type. */
    juce::StringArray getTags (int dataType, const juce::String& additionalType) override;
    /** Sets the owner model's category filter. */
    void applySelection (const juce::StringArray& tags) override;
};
} // namespace Corvane::Common
