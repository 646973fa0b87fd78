#pragma once

#include "Sequencing/Arpeggiator/ArpEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Corvane
{
/** The events of every arpeggiator of a product. The system root sizes it at start for all the
    arpeggiators that can run; each arpeggiator borrows its share when it is built, so that
    playing takes events from its own share and never allocates. An arpeggiator that runs short
    while playing borrows 8 more, which may allocate: that fallback is counted and logged. Events
    are freed only with the pool. */
class ArpEventPool
{
public:
    /** Events borrowed when an arpeggiator is built: far more than one advance queues (at most 4). */
    static constexpr std::int32_t shareSize = 16;
    /** Events added when the pool is empty. */
    static constexpr std::int32_t growthStep = 8;

    /** A pool of `initialEvents` free events (64 at least). */
    explicit ArpEventPool (std::int32_t initialEvents = 64);

    ArpEventPool (const ArpEventPool&) = delete;
    ArpEventPool& operator= (const ArpEventPool&) = delete;

    /** The pool of the running system root, or null; arpeggiators built while it exists borrow
        from it and keep it alive. */
    static std::shared_ptr<ArpEventPool> getProductPool();
    /** Makes `pool` the product's pool (null: none). */
    static void setProductPool (std::shared_ptr<ArpEventPool> pool);

    /** The number of events an arpeggiator count needs, for the start size. */
    static std::int32_t sizeFor (std::int32_t numArpeggiators) noexcept;

    /** Moves `count` free events into `into`, adding 8 at a time when none is free;
        `whilePlaying` marks a shortage on the engine side, which is counted and logged. */
    void lend (std::int32_t count, std::vector<ArpEvent*>& into, bool whilePlaying = false);
    /** Takes the events back; `from` is emptied. */
    void giveBack (std::vector<ArpEvent*>& from);

    /** Every event the pool owns. */
    std::int32_t getNumEvents() const;
    /** The events not lent. */
    std::int32_t getNumFree() const;
    /** How often an arpeggiator ran short while playing. */
    std::int32_t getNumShortages() const noexcept { return shortages.load(); }

private:
    void grow (std::int32_t count);

    mutable std::mutex mutex;
    std::vector<std::unique_ptr<ArpEvent[]>> blocks;
    std::vector<ArpEvent*> freeEvents;
    std::int32_t numEvents = 0;
    std::atomic<std::int32_t> shortages { 0 };
};
} // namespace Corvane
