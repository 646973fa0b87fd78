#pragma once

#include <cstdint>
#include <functional>

namespace Corvane
{
class ProductContext;

/** One deferred edit: a function bound to a target object, run later on the edit-transaction
    thread under the object-tree lock, and skipped when its target has gone meanwhile. */
struct EditTransaction
{
    /** Whose object-tree lock is held while the transaction runs. */
    ProductContext* context = nullptr;
    /** Id of the target object; 0 when the transaction has no target. */
    std::int64_t objectId = 0;
    /** The work; empty in a free slot. */
    std::function<void()> function;

    /** Runs the function under the context's object-tree lock (taken exclusively), unless the
        target id is no longer registered in the current object map. */
    void execute();
};
} // namespace Corvane
