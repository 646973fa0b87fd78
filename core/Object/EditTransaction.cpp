/*
 * The id lookup and the function share one hold of the exclusive tree lock, so no other holder can
 * come between them.
 */
#include "Object/EditTransaction.h"

#include "Object/ProductContext.h"
#include "Object/CurrentObjectMap.h"

namespace Corvane
{
void EditTransaction::execute()
{
    const RecursiveSharedMutex::ScopedWriteLock treeLock (context->getObjectTreeLock());

    if (objectId != 0)
    {
        auto* map = CurrentObjectMap::getInstance();

        if (map == nullptr || map->find (objectId) == nullptr)
            return;
    }

    function();
}
} // namespace Corvane
