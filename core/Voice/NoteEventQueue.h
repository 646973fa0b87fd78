#pragma once

#include "Voice/NoteEvent.h"

#include <cstdint>
#include <vector>

namespace Corvane
{
/** The note events a timbre holds back until they may be processed, oldest first. The events
    live in a ring made at construction, so that queueing does not allocate; a full ring doubles
    (the only allocation, and one that a well-sized ring never needs). */
class NoteEventQueue
{
public:
    /** A ring with room for `capacity` events. */
    explicit NoteEventQueue (std::int32_t capacity = 64);

    /** Appends a copy of the event and answers it. */
    NoteEvent& pushBack (const NoteEvent& event);
    /** The oldest event; the queue must not be empty. */
    NoteEvent& front() noexcept { return ring[static_cast<std::size_t> (head)]; }
    /** Removes the oldest event. */
    void popFront() noexcept;
    /** The event at a position from the oldest (0) on. */
    NoteEvent& at (std::int32_t position) noexcept { return ring[static_cast<std::size_t> ((head + position) % capacity())]; }
    /** Events queued. */
    std::int32_t size() const noexcept { return count; }
    /** True when none is queued. */
    bool empty() const noexcept { return count == 0; }
    /** Removes every event. */
    void clear() noexcept;

private:
    std::int32_t capacity() const noexcept { return static_cast<std::int32_t> (ring.size()); }

    std::vector<NoteEvent> ring;
    std::int32_t head = 0;
    std::int32_t count = 0;
};
} // namespace Corvane
