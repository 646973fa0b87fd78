/*
 * Keeps an arpeggiator's position and next boundary in ticks. After advance reports a boundary,
 * the caller runs the step and then calls nextStep, since advance itself leaves the count and
 * boundary alone.
 */
#include "Sequencing/Arpeggiator/ArpStep.h"

namespace Corvane
{
std::int32_t ArpStep::advance (std::int32_t ticks, bool running) noexcept
{
    if (! running)
        return stopped;
    previousPosition = position;
    position += ticks;
    return position < boundary ? withinStep : boundaryReached;
}

std::int32_t ArpStep::boundaryOf (std::uint32_t n, std::int32_t swing) const noexcept
{
    auto time = static_cast<std::int32_t> (n) * length;
    // With length 120 and swing 25 the shift is 60 * 25 / 50 = 30, which puts step 1 at 150.
    if ((n & 1u) != 0)
        time += ((length >> 1) * swing) / 50;
    return time;
}

void ArpStep::nextStep (std::int32_t swing) noexcept
{
    ++stepCount;
    boundary = boundaryOf (stepCount, swing);
}

void ArpStep::setLength (std::int32_t newLength) noexcept
{
    if (newLength == length || newLength <= 0)
        return;
    // Before the first step there is no place in a step to keep.
    if (position >= 0)
    {
        // Position 300 with previous position 290 and new length 80 becomes 300 - 60 + 50 = 290;
        // the count is then 4 and the boundary 320.
        const auto previous = previousPosition > 0 ? previousPosition : 0;
        position = position - position % newLength + previous % newLength;
        stepCount = static_cast<std::uint32_t> (position / newLength + 1);
        boundary = newLength * static_cast<std::int32_t> (stepCount);
    }
    length = newLength;
}

void ArpStep::cycleRestart (std::int32_t period) noexcept
{
    if (stepCount > 0 && position > 0)
        position = period > 0 ? position % period : 0;
    else
        position = 0;
    stepCount = 0;
    patternTable = {};
}

void ArpStep::reset (bool restart) noexcept
{
    auto c = previousPosition;
    // At -1 with the boundary at 0, an advance of one tick reaches the boundary.
    if (c < 0 || restart)
        c = -1;
    previousPosition = position = c;
    boundary = 0;
    stepCount = 0;
    patternTable = {};
}
} // namespace Corvane
