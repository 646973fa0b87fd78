/*
 * Keeps queued note events in a ring where `head` is the oldest slot and `count` the filled
 * length. The capacity is at least 1, so the modulo never divides by zero and doubling always
 * grows.
 */
#include "Voice/NoteEventQueue.h"

#include <algorithm>

namespace Corvane
{
NoteEventQueue::NoteEventQueue (std::int32_t initialCapacity) : ring (static_cast<std::size_t> (std::max (initialCapacity, 1))) {}

NoteEvent& NoteEventQueue::pushBack (const NoteEvent& event)
{
    if (count == capacity())
    {
        // Events are unrolled to start at index 0, hence the head reset below. Growing invalidates
        // references handed out earlier.
        std::vector<NoteEvent> larger (ring.size() * 2);
        for (std::int32_t i = 0; i < count; ++i)
            larger[static_cast<std::size_t> (i)] = std::move (at (i));
        ring.swap (larger);
        head = 0;
    }
    auto& slot = at (count);
    slot = event;
    ++count;
    return slot;
}

void NoteEventQueue::popFront() noexcept
{
    if (count == 0)
        return;
    // The slot stays in the ring, so it is overwritten to drop the old event's pointers.
    front() = NoteEvent();
    head = (head + 1) % capacity();
    --count;
}

void NoteEventQueue::clear() noexcept
{
    while (count > 0)
        popFront();
}
} // namespace Corvane
