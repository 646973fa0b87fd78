#pragma once

#include "Pool/PoolObject.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
class SampleBankOwner;
class SampleDataSourceBase;

/** A byte range of a data source's PCM data held in sample memory, so that a voice can start
    before streaming has read anything. Preloaded caches point into their bank's precache memory
    for their whole life; on-demand caches load from the PCM file on the background loader,
    counted by users, and idle ones are evicted least recently used first. A loaded cache holds
    its range plus 32 bytes for interpolating readers. Owned by its data source and so by its
    bank; it goes with the bank (see SampleBankBase), taking itself off the loader's queue and
    the idle list first, and the zones that took uses of it keep that bank until they give them
    back. */
class SampleStartCache : public PoolObject
{
public:
    /** Bytes held beyond the last covered byte. */
    static constexpr std::int32_t readAhead = 32;

    /** A preloaded cache over precache memory: loaded and in use from the start. */
    SampleStartCache (SampleDataSourceBase& source, const std::uint8_t* data, std::int32_t first, std::int32_t last, bool reversed);
    /** An on-demand cache, not loaded. */
    SampleStartCache (SampleDataSourceBase& source, std::int32_t first, std::int32_t last, bool reversed);
    /** Cancels a running load of it and gives its memory back. */
    ~SampleStartCache() override;

    /** "SampleStartCache". */
    const char* getTypeName() const noexcept { return "SampleStartCache"; }
    /** The owner through which an on-demand cache loads; null for preloaded caches. */
    SampleBankOwner* getSystemRoot() const noexcept { return owner; }

    /** Loads the range from the PCM file: 2 loaded, 3 no memory, 4 failed, 5 cancelled. Nothing
        is allocated for a range the file does not hold. */
    std::int32_t load (const std::atomic<bool>* cancel) override;
    /** Gives the data back when nobody uses the cache. */
    void unload() override;
    /** Evicts it: off the idle list, and its data dropped through the loader. */
    void discard() override;

    /** last - first + 1. */
    std::int32_t getSize() const noexcept { return last - first + 1; }
    /** Whether [a, b] shares a position with [first, last]. */
    bool overlaps (std::int64_t a, std::int64_t b) const noexcept { return a <= last && b >= first; }
    /** Widens the range; a loaded cache loads again at once. */
    void extend (std::int32_t a, std::int32_t b);
    /** The bytes from a position on and how many of the covered ones remain. */
    const std::uint8_t* dataAt (std::int64_t position, std::int32_t& count) const noexcept;

    /** Takes a use; an unloaded cache is queued for loading (the listener watches it). */
    void acquire (void* user, std::int32_t mode, LoadStatusListener* listener);
    /** Gives a use back (never below 0); the last one leaves it idle or evicts it. */
    void release (void* user, bool force);
    /** Marks an idle cache as recently used, queueing its load when it has none. */
    void touch();

    /** The first covered byte position. */
    std::int32_t getFirst() const noexcept { return first; }
    /** The last covered byte position. */
    std::int32_t getLast() const noexcept { return last; }
    /** Whether it serves reverse playback. */
    bool isReversed() const noexcept { return reversed; }
    /** Whether it loads itself from the PCM file. */
    bool isOnDemand() const noexcept { return onDemand; }
    /** The data, or null. */
    const std::uint8_t* getData() const noexcept { return data.load (std::memory_order_acquire); }

private:
    void releaseData();

    SampleDataSourceBase& source;
    std::int32_t first;
    std::int32_t last;
    bool reversed;
    SampleBankOwner* owner = nullptr;
    bool onDemand;
    // Set by the loader thread, read by voices and by evictions on other threads.
    std::atomic<std::uint8_t*> data { nullptr };
};
} // namespace Corvane
