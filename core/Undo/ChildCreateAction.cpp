/*
 * Finds the parent anew by product and path on each perform and undo, so no pointer to an object
 * is kept between them. A perform records the first child's name, by which undo finds the children
 * again even when their index has shifted. Coalescing turns the creation and a following recall
 * into a new action that carries the stored form.
 */
#include "Undo/ChildCreateAction.h"

#include "Object/ServerObject.h"
#include "Undo/RecallActionBase.h"

namespace Corvane
{
ChildCreateAction::ChildCreateAction (ServerObject& parent, std::int32_t childIndex, std::int32_t childCount)
    : product (parent.getProduct()), path (parent.getFullPath()), index (childIndex), count (childCount)
{
}

ChildCreateAction::ChildCreateAction (ProductContext* productContext, std::string parentPath, std::int32_t childIndex,
                                      std::string firstChildName, std::string storedForm)
    : product (productContext), path (std::move (parentPath)), index (childIndex), count (1),
      childName (std::move (firstChildName)), buffer (std::move (storedForm))
{
}

bool ChildCreateAction::perform()
{
    auto* parent = findObject (product, path);

    if (parent == nullptr)
        return false;

    bool ok = false;

    parent->runWithEngineSafety ([this, parent, &ok]
    {
        const auto created = parent->createChildren (index, count, ChangeType::internal);
        // Asked for 4 children but given 2, undo deletes 2 and a later perform asks for 2.
        count = created;

        if (created < 1)
            return;

        // Set before the loop because failing default settings only end the filling; a failed read
        // of the stored form turns it false again.
        ok = true;

        for (std::int32_t i = index; i < index + created; ++i)
        {
            auto* child = parent->getChild (i);

            if (buffer.empty())
            {
                if (child == nullptr || ! child->loadDefaultSettings())
                    break;
            }
            else
            {
                ok = child != nullptr && child->readFromBuffer (buffer);

                if (! ok)
                    break;
            }
        }
    });

    if (! ok)
        return false;

    auto* first = parent->getChild (index);
    childName = first != nullptr ? first->getName() : "";
    return true;
}

bool ChildCreateAction::undo()
{
    auto* parent = findObject (product, path);

    if (parent == nullptr)
        return false;

    const auto firstIndex = parent->indexOfChildByName (childName.c_str());
    bool deleted = false;
    parent->runWithEngineSafety ([&] { deleted = parent->deleteChildren (firstIndex, count, ChangeType::internal); });
    return deleted;
}

std::unique_ptr<UndoableAction> ChildCreateAction::createCoalescedAction (UndoableAction& next)
{
    auto* recall = dynamic_cast<RecallActionBase*> (&next);

    // With path `a|b` and child name `c`, just a recall of `a|b|c` merges.
    if (count != 1 || recall == nullptr || recall->getPath() != path + "|" + childName)
        return nullptr;

    const auto* storedForm = recall->getBufferToRead();
    // The name goes along so that the new action can be undone without a perform. Path and name
    // are moved out, so this action must not be used after a merge.
    return std::unique_ptr<UndoableAction> (new ChildCreateAction (product, std::move (path), index, std::move (childName),
                                                                   storedForm != nullptr ? *storedForm : std::string()));
}
} // namespace Corvane
