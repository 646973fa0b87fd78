#pragma once

#include <climits>
#include <cstdint>

namespace Corvane
{
/** Where one lane of one sounding instance stands in its steps. The walk of a sequence control
    reads and writes it; a generator's block holds one per lane slot. */
struct SequencePositionRecord
{
    /** The current step, unmapped by any random order. */
    std::int32_t step = 0;
    /** Loop passes left; INT_MAX is endless. */
    std::int32_t repeatsLeft = 0;
    /** Set once the lane's sequence has been started for the note. */
    std::uint8_t started = 0;
    /** Set while the walk moves backward. */
    std::uint8_t reverse = 0;
    /** Cleared when the walk has reached its end and stays there. */
    std::uint8_t running = 0;
    /** Set while the position lies inside the loop being repeated. */
    std::uint8_t inLoop = 0;
    /** The next step, kept by lanes that glide towards it. */
    std::uint32_t nextStep = 0;
    /** The lane's value when the step was entered. */
    float entryValue = 0.0f;
    /** The row of the step-order pool in use, -1 for none. */
    std::int32_t randomRow = -1;
    /** Spare flag of the lanes. */
    std::uint8_t flag = 0;

    /** The repeat count a record starts with: counts above 100 never end. */
    static constexpr std::int32_t repeatsFromCount (std::int32_t count) noexcept { return count > 100 ? INT_MAX : count; }
};
} // namespace Corvane
