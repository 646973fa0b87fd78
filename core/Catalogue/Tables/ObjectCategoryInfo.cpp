/*
 * Looks up a main category's sub-categories, answering a pointer into the record's own map.
 */
#include "Catalogue/Tables/ObjectCategoryInfo.h"

namespace Corvane
{
const std::vector<const char*>* ObjectCategoryInfo::findSubCategories (std::string_view mainCategory) const
{
    const auto found = subCategories.find (mainCategory);
    return found == subCategories.end() ? nullptr : &found->second;
}
} // namespace Corvane
