#pragma once

#include "Object/EditTransaction.h"

#include <array>
#include <atomic>
#include <string>

namespace Corvane
{
class Object;

/** A lock-free ring of 256 edit transactions for exactly one producer thread and one consumer
    thread. At most 255 transactions wait; a push into a full ring is dropped. */
class EditTransactionRing
{
public:
    /** The number of slots; one stays free to tell a full ring from an empty one. */
    static constexpr int numSlots = 256;

    /** An empty ring with this name. */
    explicit EditTransactionRing (std::string ringName);

    EditTransactionRing (const EditTransactionRing&) = delete;
    EditTransactionRing& operator= (const EditTransactionRing&) = delete;

    /** Queues a transaction for the target object (null: no target); false when the ring was full
        and the transaction was dropped. */
    bool push (ProductContext* context, const Object* target, const std::function<void()>& function);

    /** Runs every waiting transaction in push order, also those pushed meanwhile. */
    void processAll();

    /** The ring's name. */
    const std::string& getName() const noexcept { return name; }

private:
    static std::int32_t nextIndex (std::int32_t index) noexcept { return index == numSlots - 1 ? 0 : index + 1; }

    std::array<EditTransaction, numSlots> entries;
    std::string name;
    std::atomic<std::int32_t> readIndex { 0 };
    std::atomic<std::int32_t> writeIndex { 0 };
};
} // namespace Corvane
