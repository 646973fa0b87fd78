#include "common/Librarian/DatabaseCategoriesComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabaseListComponent.h"

namespace Corvane::Common
{
juce::StringArray DatabaseCategoriesComponent::getTags (int dataType, const juce::String& additionalType)
{
    return context.getCategoryNames (dataType, additionalType);
}

void DatabaseCategoriesComponent::applySelection (const juce::StringArray& tags)
{
    if (owner != nullptr)
        owner->getModel().setCategories (tags);
}
} // namespace Corvane::Common
