/*
 * Fills and empties a fixed array of held-back note-offs and a one-slot damper release, without
 * allocating.
 */
#include "Performance/PerformanceChannelValues.h"

namespace Corvane
{
PerformanceChannelValues::PerformanceChannelValues (Performance& owner, ProductContext* product, std::uint8_t secondary)
    : ChannelValues (product, secondary), performance (owner)
{
}

bool PerformanceChannelValues::suppress (const SuppressedNote& note) noexcept
{
    if (numSuppressed >= suppressed.size())
        return false;
    suppressed[numSuppressed++] = note;
    return true;
}

void PerformanceChannelValues::clearSuppressedNotes() noexcept
{
    // Old entries stay in the array, so readers must stop at the count.
    numSuppressed = 0;
    damperReleasePending = false;
}

void PerformanceChannelValues::setPendingDamperRelease (const MidiMessageContext& origin) noexcept
{
    // A second call before clearing replaces the earlier origin.
    damperReleasePending = true;
    damperOrigin = origin;
}
} // namespace Corvane
