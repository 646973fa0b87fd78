/*
 * Follows relative paths through Object::followPath and answers each child lookup from a name
 * index of that parent, which stays in the resolver for its whole lifetime, so a child renamed or
 * added afterwards is not noticed.
 */
#include "Object/ObjectPathResolver.h"

namespace Corvane
{
Object* ObjectPathResolver::resolve (Object& origin, const std::string& relativePath)
{
    return Object::followPath (&origin, relativePath,
                               [this] (Object& parent, const char* childName) { return childNamed (parent, childName); });
}

Object* ObjectPathResolver::childNamed (Object& parent, const char* childName)
{
    // The entry is created even for a parent without children, so such a parent is indexed just
    // once too.
    auto [entry, isNew] = childrenByName.try_emplace (&parent);
    auto& names = entry->second;

    if (isNew)
    {
        const auto n = parent.getNumChildren();
        names.reserve (static_cast<std::size_t> (n));

        // try_emplace keeps the first of equal names, as the linear search does.
        for (std::int32_t i = 0; i < n; ++i)
            if (auto* child = parent.getChild (i); child != nullptr && child->getName() != nullptr)
                names.try_emplace (child->getName(), child);
    }

    const auto found = names.find (childName);
    return found != names.end() ? found->second : nullptr;
}
} // namespace Corvane
