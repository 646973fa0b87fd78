#include "Undo/UndoableAction.h"

#include "Object/ProductContext.h"
#include "Object/ObjectDirectory.h"
#include "Object/ServerObject.h"

namespace Corvane
{
std::int32_t UndoableAction::getSizeInUnits() const
{
    return unitsPerAction;
}

std::unique_ptr<UndoableAction> UndoableAction::createCoalescedAction (UndoableAction&)
{
    return nullptr;
}

ServerObject* UndoableAction::findObject (ProductContext* product, const std::string& fullPath)
{
    if (product == nullptr)
        return nullptr;

    auto* server = product->getObjectServer();

    if (server == nullptr)
        return nullptr;

    // Server objects are owned by their parents; the reference is released at once.
    const auto found = server->findObjectByPath (fullPath);
    return dynamic_cast<ServerObject*> (found.get());
}
} // namespace Corvane
