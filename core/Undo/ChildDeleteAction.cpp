/*
 * Takes a snapshot of the children before deleting them and rebuilds them from it on undo.
 * `keptData` links the two steps: perform fills it, a successful undo empties it, and undo fails
 * without it. `ancestorPath` tells how to read it: when empty there is one form per child,
 * otherwise a single form of the ancestor.
 */
#include "Undo/ChildDeleteAction.h"

#include "Object/ProductContext.h"
#include "Object/ServerObject.h"

namespace Corvane
{
ChildDeleteAction::ChildDeleteAction (ServerObject& parent, std::int32_t childIndex, std::int32_t childCount)
    : product (parent.getProduct()), path (parent.getFullPath()), index (childIndex), count (childCount)
{
}

ServerObject* ChildDeleteAction::findParent() const
{
    return findObject (product, path);
}

bool ChildDeleteAction::perform()
{
    if (count == 0)
        return true;

    auto* parent = findParent();

    if (parent == nullptr)
        return false;

    // Forms still kept, as after a failed undo, are used again instead of being written anew.
    bool ok = ! keptData.empty();

    if (keptData.empty())
    {
        // A fresh snapshot: an ancestor kept by an earlier perform must not be restored instead.
        ancestorPath.clear();
        ok = true;

        for (std::int32_t i = index; i < index + count && ok; ++i)
        {
            auto* child = parent->getChild (i);

            if (child == nullptr)
            {
                ok = false;
                break;
            }

            keptData.emplace_back();
            auto& storedForm = keptData.back();
            product->getSynchronousCallQueue().callDirectly ([&] { ok = child->writeToBuffer (storedForm); });
        }

        if (! ok)
        {
            if (auto* ancestor = parent->findStorableAncestor())
            {
                ancestorPath = ancestor->getFullPath();
                // Drops the forms gathered so far, since undo reads just the front entry once an
                // ancestor path is set.
                keptData.assign (1, std::string());
                ok = ancestor->writeToBuffer (keptData.front());
            }
        }
    }

    bool deleted = false;
    parent->runWithEngineSafety ([&] { deleted = parent->deleteChildren (index, count, ChangeType::internal); });

    if (ok && deleted)
        return true;

    // Without forms a later undo refuses to run, and the next perform takes a new snapshot.
    keptData.clear();
    return false;
}

bool ChildDeleteAction::undo()
{
    if (count == 0)
        return true;

    if (keptData.empty())
        return false;

    auto* parent = findParent();

    if (parent == nullptr)
        return false;

    bool ok = true;

    parent->runWithEngineSafety ([&]
    {
        if (! ancestorPath.empty())
        {
            auto* ancestor = findObject (product, ancestorPath);
            ok = ancestor != nullptr && ancestor->readFromBuffer (keptData.front());
            return;
        }

        for (std::int32_t i = 0; i < count && ok; ++i)
        {
            // Going upwards puts the children back in their old order: index 2 and count 3 give 2,
            // 3, 4. If the parent has only 1 child by then, position 2 lies past the end and
            // becomes 1.
            auto position = index + i;
            const auto numChildren = parent->getNumChildren();

            if (position < 0 || position > numChildren)
                position = numChildren;

            ok = parent->createChildren (position, 1, ChangeType::internal) == 1;

            auto* child = ok ? parent->getChild (position) : nullptr;
            ok = child != nullptr && static_cast<std::size_t> (i) < keptData.size() && child->readFromBuffer (keptData[static_cast<std::size_t> (i)]);
        }
    });

    // Emptied so that a redo stores the children as they are then.
    if (ok)
        keptData.clear();

    return ok;
}
} // namespace Corvane
