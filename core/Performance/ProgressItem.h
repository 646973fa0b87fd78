#pragma once

#include "Parameter/ReadOnlyIntParameter.h"
#include "Pool/PoolObject.h"

#include <cstdint>
#include <string>

namespace Corvane
{

/** The progress of one long operation as a whole percentage from 0 to 100, which clients read and
    watch like any parameter. The owner creates it with its number of steps, advances it while it
    works and deletes it when done.

    The percentage is derived from the two counters (done ÷ total × 100, truncated) and published
    as a direct change, so it is never undoable. Each update holds the tree lock of the item's
    product context, which serialises it with the tree's other changes and notifications. */
class ProgressItem : public ReadOnlyIntParameter, public PoolObject::LoadStatusListener::Progress
{
public:
    /** Builds the item with the given total and no steps done, at 0 percent. The item keeps a
        copy of the name: its makers build names of the moment ("Importing Files In ..."). */
    ProgressItem (const char* name, std::int64_t totalSteps);

    /** Sets the total, first going back to no steps done when `resetDone` is true. */
    void setTotal (std::int32_t total, bool resetDone) override;

    /** Adds steps to the done count. */
    void advance (std::int64_t steps) override;

    /** Sets the done count. */
    void setDone (std::int64_t steps);

    /** Shows the work as complete: the done count becomes the total. */
    void setComplete() override;

    /** Publishes the percentage of the current counters without taking the tree lock, for a
        caller that holds it already. */
    void updateValue();

    /** The percentage that the counters give: 100 for a total of 0 or less, never above 100. */
    static std::int32_t percentOf (std::int64_t done, std::int64_t total) noexcept;

    /** The total number of steps. */
    std::int64_t getTotal() const noexcept { return total; }

    /** The number of steps done. */
    std::int64_t getDone() const noexcept { return done; }

private:
    template <typename Change>
    void update (Change&& change);

    // What the object's name points to.
    const std::string itemName;
    // 64 bits: a sound-data preload counts bytes in units that overflow 32 bits for large libraries.
    std::int64_t total;
    std::int64_t done = 0;
};

} // namespace Corvane
