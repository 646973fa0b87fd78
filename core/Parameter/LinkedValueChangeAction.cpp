/*
 * Sets one value and, on undo, restores the parent's whole set of children. Both directions look
 * the object up again by product and path, so either can fail once it is gone. perform must run
 * before undo, since it takes the snapshot whose size undo compares with the child count.
 */
#include "Parameter/LinkedValueChangeAction.h"

#include "Object/ServerObject.h"
#include "Parameter/LinkedValueGroup.h"

namespace Corvane
{
LinkedValueChangeAction::LinkedValueChangeAction (ServerObject& object, const Value& value)
    : ValueChangeAction (object, value)
{
}

bool LinkedValueChangeAction::perform()
{
    auto* object = findObject (product, path);

    if (object == nullptr)
        return false;

    // A redo finds the snapshot filled and keeps it. It is taken before setValue, which may
    // already move the siblings.
    if (siblingValues.empty())
        if (auto* parent = object->getParentObject())
            for (std::int32_t i = 0; i < parent->getNumChildren(); ++i)
                siblingValues.push_back (parent->getChild (i)->getValue());

    object->setValue (newValue, ChangeType::internal);
    return true;
}

bool LinkedValueChangeAction::undo()
{
    auto* object = findObject (product, path);

    if (object == nullptr)
        return false;

    auto* parent = object->getParentObject();

    if (parent == nullptr || parent->getNumChildren() != static_cast<std::int32_t> (siblingValues.size()))
        return false;

    auto* group = dynamic_cast<LinkedValueGroup*> (parent);

    if (group == nullptr)
    {
        for (std::int32_t i = 0; i < parent->getNumChildren(); ++i)
            parent->getChild (i)->setValue (siblingValues[static_cast<std::size_t> (i)], ChangeType::internal);
        return true;
    }

    // With links on, restoring one child could adjust it or move another that was already
    // restored.
    const LinkedValueGroup::ScopedLinkSuspension suspension (*group);

    for (std::int32_t i = 0; i < group->getNumChildren(); ++i)
        group->getChild (i)->setValue (siblingValues[static_cast<std::size_t> (i)], ChangeType::internal);

    return true;
}

std::unique_ptr<UndoableAction> LinkedValueChangeAction::createCoalescedAction (UndoableAction&)
{
    return nullptr;
}
} // namespace Corvane
