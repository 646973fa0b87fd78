#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{
/** The sound categories offered for one object type. */
struct ObjectCategoryInfo
{
    /** Category names in display order: where a type has sub-categories, its 15 main categories
        (the last being "User") come first, then every sub-category in alphabetical order. */
    std::vector<const char*> categories;

    /** For a main category, the names of its sub-categories; main categories not named have none. */
    std::map<std::string, std::vector<const char*>, std::less<>> subCategories;

    /** The sub-categories stored for exactly this main category name (case-sensitive), or null. */
    const std::vector<const char*>* findSubCategories (std::string_view mainCategory) const;
};
} // namespace Corvane
