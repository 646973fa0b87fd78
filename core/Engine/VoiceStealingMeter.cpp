/*
 * The pending count is raised by a lock-free exchange loop, while the decaying peak is a plain
 * member that only computeReadout changes.
 */
#include "Engine/VoiceStealingMeter.h"

#include <algorithm>

namespace Corvane
{
void VoiceStealingMeter::addStolenVoices (std::int32_t count) noexcept
{
    if (count <= 0)
        return;

    auto& stolen = pendingValue();
    auto current = stolen.load (std::memory_order_relaxed);
    // Both terms are limited before they are added, so the sum cannot overflow; a failed exchange
    // reloads `current` for the next try.
    while (! stolen.compare_exchange_weak (current, std::min (maxCount, std::min (current, maxCount) + std::min (count, maxCount)), std::memory_order_relaxed))
    {
    }
}

std::int32_t VoiceStealingMeter::computeReadout (std::int32_t stolenVoices)
{
    const auto scaled = static_cast<std::uint16_t> (std::clamp (stolenVoices, 0, maxCount) * 256);
    // With `held` at 2560 (10 voices) and a count of 0, 2560 * 212 / 256 gives 2120, so the
    // read-out is 8.
    if (scaled > held)
        held = scaled;
    else
        held = static_cast<std::uint16_t> (scaled + ((held - scaled) * 212) / 256);
    return held / 256;
}
} // namespace Corvane
