/*
 * Replaces an object's whole state and can put it back. The first perform stores the object's form
 * before the derived class's applyRecall overwrites it, and undo reads that form in again.
 */
#include "Undo/RecallActionBase.h"

#include "Object/ProductContext.h"
#include "Object/ServerObject.h"

namespace Corvane
{
RecallActionBase::RecallActionBase (ServerObject& object)
    : product (object.getProduct()), path (object.getFullPath())
{
}

const std::string* RecallActionBase::getBufferToRead() const
{
    return nullptr;
}

bool RecallActionBase::perform()
{
    auto* object = findObject (product, path);

    if (object == nullptr)
        return false;

    bool ok = true;

    // This must come before applyRecall, or undo would restore the recalled state. A redo finds
    // the snapshot filled and keeps it.
    if (snapshot.empty())
        product->getSynchronousCallQueue().callDirectly ([&] { ok = object->writeToBuffer (snapshot); });

    object->runWithEngineSafety ([&] { recallSucceeded = applyRecall (*object); });
    return recallSucceeded && ok;
}

bool RecallActionBase::undo()
{
    auto* object = findObject (product, path);

    if (object == nullptr)
        return false;

    bool ok = false;
    object->runWithEngineSafety ([&] { ok = object->readFromBuffer (snapshot); });
    return ok;
}
} // namespace Corvane
