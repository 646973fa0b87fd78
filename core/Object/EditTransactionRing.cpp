/*
 * Hands deferred edits from the thread that calls push to the one that calls processAll, with no
 * lock. The producer fills a slot and then moves writeIndex; the consumer empties it, moves
 * readIndex and then executes the edit. Equal indices mean an empty ring.
 */
#include "Object/EditTransactionRing.h"

#include "Object/Object.h"

namespace Corvane
{
EditTransactionRing::EditTransactionRing (std::string ringName)
    : name (std::move (ringName))
{
}

bool EditTransactionRing::push (ProductContext* context, const Object* target, const std::function<void()>& function)
{
    const auto write = writeIndex.load();
    const auto next = nextIndex (write);

    // With readIndex 0 and writeIndex 255, next wraps to 0 and the ring counts as full.
    if (next == readIndex.load())
        return false;

    auto& slot = entries[static_cast<std::size_t> (write)];
    slot.context = context;
    // Only the id is kept, so the slot holds no pointer to a target that may be deleted before the
    // edit runs.
    slot.objectId = target != nullptr ? target->getId() : 0;
    slot.function = function;

    // The slot is complete before the consumer can see it.
    writeIndex.exchange (next);
    return true;
}

void EditTransactionRing::processAll()
{
    for (;;)
    {
        const auto read = readIndex.load();

        if (read == writeIndex.load())
            return;

        auto& slot = entries[static_cast<std::size_t> (read)];
        EditTransaction transaction;
        transaction.context = slot.context;
        transaction.objectId = slot.objectId;
        transaction.function = std::move (slot.function);
        // The captures now belong to the local transaction and do not linger in the slot.
        slot.function = nullptr;

        // The slot is free for the producer before the transaction runs.
        readIndex.exchange (nextIndex (read));
        transaction.execute();
    }
}
} // namespace Corvane
