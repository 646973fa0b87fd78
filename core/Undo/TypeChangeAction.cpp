/*
 * Changes an object's type through the inherited value change and guards it with a stored form of
 * the object. Undo does not set the old value: it reads the stored form back, so type and content
 * return together.
 */
#include "Undo/TypeChangeAction.h"

#include "Object/ProductContext.h"
#include "Object/ServerObject.h"

namespace Corvane
{
// The snapshot path starts as the typed object's own path and moves only if perform has to fall
// back to an ancestor. It is copied from the member, so typedObjectPath must stay declared first.
TypeChangeAction::TypeChangeAction (ServerObject& typeParameter, ServerObject& typedObject, const Value& newType)
    : ValueChangeAction (typeParameter, newType),
      typedObjectPath (typedObject.getFullPath()),
      snapshotPath (typedObjectPath)
{
}

// Moving empties `first`, so the caller must discard it afterwards. For changes A to B and B to C
// the result is A to C with the snapshot taken at A.
TypeChangeAction::TypeChangeAction (TypeChangeAction& first, const TypeChangeAction& next)
    : ValueChangeAction (first.product, first.path, first.oldValue, next.newValue),
      typedObjectPath (std::move (first.typedObjectPath)),
      snapshotPath (std::move (first.snapshotPath)),
      snapshot (std::move (first.snapshot))
{
}

bool TypeChangeAction::perform()
{
    bool ok = ! snapshot.empty();

    if (snapshot.empty())
    {
        auto* object = findObject (product, snapshotPath);

        if (object == nullptr)
            return false;

        auto& queue = product->getSynchronousCallQueue();
        queue.callDirectly ([&] { ok = object->writeToBuffer (snapshot); });

        if (! ok)
        {
            if (auto* ancestor = object->findStorableAncestor())
            {
                // The path must follow the snapshot, because undo reads the form back into
                // whatever object this path names. Clearing first drops anything the failed
                // attempt wrote.
                snapshotPath = ancestor->getFullPath();
                snapshot.clear();
                queue.callDirectly ([&] { ok = ancestor->writeToBuffer (snapshot); });
            }
        }
    }

    auto* typedObject = findObject (product, typedObjectPath);

    if (typedObject == nullptr)
        return false;

    typedObject->runWithEngineSafety ([&]
    {
        if (ValueChangeAction::perform())
        {
            // The child is looked up only after the value is set, since setting the type replaces
            // it.
            if (auto* newObject = typedObject->getChildByName ("Object"))
                newObject->loadDefaultSettings();
        }
        else
        {
            ok = false;
        }
    });

    return ok;
}

bool TypeChangeAction::undo()
{
    auto* object = findObject (product, snapshotPath);

    if (object == nullptr)
        return false;

    bool result = false;
    object->runWithEngineSafety ([&] { result = object->readFromBuffer (snapshot); });
    // Emptying the snapshot makes a redo take a fresh one.
    snapshot.clear();
    return result;
}

std::unique_ptr<UndoableAction> TypeChangeAction::createCoalescedAction (UndoableAction& next)
{
    const auto* nextChange = dynamic_cast<const TypeChangeAction*> (&next);

    if (nextChange == nullptr || nextChange->path != path)
        return nullptr;

    return std::unique_ptr<UndoableAction> (new TypeChangeAction (*this, *nextChange));
}
} // namespace Corvane
