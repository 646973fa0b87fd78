#pragma once

#include "Object/Object.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Corvane
{
class BoolParameter;
class IntParameter;

/** What the MIDI path reads of a track for every message, in one word: the channel it listens on,
    its key and velocity zones and the semitones it adds to a key. The word is written again on
    the thread that changes one of those parameters, as it notifies, so the engine reads one line
    of the track instead of a parameter object for each value. */
class TrackMidiRouting : public Object::Listener
{
public:
    /** One consistent copy of the values. */
    struct alignas (8) Values
    {
        std::int16_t transpose = 0;
        std::int8_t inputChannel = 0;
        std::uint8_t useGlobalChannel = 0;
        std::uint8_t keyMin = 0, keyMax = 0, velocityMin = 0, velocityMax = 0;

        /** True when a message on the performance's `globalChannel` reaches the track. */
        bool listensOn (std::int32_t globalChannel) const noexcept { return useGlobalChannel != 0 || inputChannel == globalChannel; }
        /** True when `key` and `velocity` lie in both zones. */
        bool inZones (std::int32_t key, std::int32_t velocity) const noexcept
        {
            return velocity >= velocityMin && velocity <= velocityMax && key >= keyMin && key <= keyMax;
        }
    };

    /** Zeros until `watch` is called, as the parameters read before they are added. */
    TrackMidiRouting() = default;
    /** Stops watching. */
    ~TrackMidiRouting() override;

    /** Follows the track's channel parameters and the bounds of its zones. */
    void watch (BoolParameter& useGlobalChannel, IntParameter& inputChannel, IntParameter& keyMin, IntParameter& keyMax,
                IntParameter& velocityMin, IntParameter& velocityMax);
    /** Follows `steps` as a transposition of `semitonesPerStep` each. */
    void watchTranspose (IntParameter& steps, std::int32_t semitonesPerStep);

    /** The values now; safe on the engine without a lock. */
    Values get() const noexcept { return published.load (std::memory_order_acquire); }

    /** One of the watched parameters changed. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    /** A watched parameter goes before the record: it is no longer read; the values stay. */
    void objectDeleted (Object* object) override;

private:
    void publish();
    void stopWatching();

    std::atomic<Values> published {};
    std::mutex writing; // two threads changing two of the parameters must not publish a stale mix
    BoolParameter* useGlobalChannel = nullptr;
    std::array<IntParameter*, 5> ints {}; // input channel, key min and max, velocity min and max
    IntParameter* transposeSteps = nullptr;
    std::int32_t semitonesPerStep = 0;
};
} // namespace Corvane
