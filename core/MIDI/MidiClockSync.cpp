/*
 * Follows a received MIDI clock and turns it into a smoothly moving position. processTick() drains
 * the event ring, compares each clock with the phase expected from the rate, and smooths the
 * outcome into the position's fraction. Each clock then goes to recordClock(), which refits tempo
 * and prediction and then updates the jitter; the results set the tolerances for later clocks.
 * State is 0 when idle, 2 after Start, Continue or Stop, and 1 once a clock has arrived.
 */
#include "MIDI/MidiClockSync.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane
{
namespace
{
constexpr double microsecondsPerTick = 1000000.0 / 750.0;
constexpr double secondsPerTick = 1.0 / 750.0;
// Rates are in clocks per tick. At 24 clocks per beat and 750 ticks per second, BPM / 1875 gives
// the rate: 120 BPM is 0.064.
constexpr double maximumRate = 500.0 / 1875.0; // 500 BPM
constexpr std::int32_t maximumFitIntervals = 24;

/** A time plus an offset in microseconds, kept inside the counter's range. */
std::uint64_t offsetTime (std::uint64_t time, double microseconds) noexcept
{
    const auto result = static_cast<double> (time) + microseconds;
    // Written as a negation so that NaN also gives 0. The upper limit below stays under 2^64,
    // beyond which the cast would be undefined.
    if (! (result > 0.0))
        return 0;
    if (result >= 1.8e19)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t> (result);
}

// The unsigned cast gives negative indexes a valid slot too: -1 maps to 31. updateJitter() relies
// on this when it looks back past the first interval.
std::size_t slot (std::int32_t index) noexcept
{
    return static_cast<std::size_t> (static_cast<std::uint32_t> (index) % 32u);
}
} // namespace

template <std::int32_t Capacity>
void MidiClockSync::AveragingRing<Capacity>::push (double value) noexcept
{
    if (count == Capacity)
    {
        sum -= values[static_cast<std::size_t> (first)];
        first = (first + 1) % Capacity;
        --count;
    }
    values[static_cast<std::size_t> ((first + count) % Capacity)] = value;
    ++count;
    sum += value;
}

MidiClockSync::MidiClockSync()
{
    jitterWindow = std::ceil (std::max (jitter, 0.001) * 750.0);
}

// The rate and the shown tempo are kept, so the first clock after a pause is predicted from the
// last known rate.
void MidiClockSync::resetStatistics() noexcept
{
    clockCount = 0;
    intervalIndex = -1;
    oldestKept = 0;
    intervals.fill (0);
    jitterValues.fill (0.0);
    jitter = 0.001;
    shortTempos.clear();
    longTempos.clear();
    trendDirection = 0;
    trendCount = 0;
    jitterWindow = 1.0;
}

void MidiClockSync::processTick (Position& position) noexcept
{
    ticked.store (true, std::memory_order_release);
    const bool empty = eventRing.isEmpty();

    // error is the expected phase in clocks since the last counted one. It stands still while the
    // position is held.
    if (state != 0 && ! overrun)
        error += rate;

    if (empty)
    {
        if (state != 0)
        {
            if (countdown > 0)
                --countdown;
            else
                state = 0;
        }
    }
    else
    {
        if (state == 0)
        {
            error = 0.0;
            output = 0.0;
            overrun = false;
            filterReset = true;
            resetStatistics();
        }
        countdown = timeoutTicks;
    }

    if (state == 0 && empty)
        return;

    double sum = 0.0;
    bool lost = false;
    std::int32_t clocksCounted = 0;
    Event event;
    while (eventRing.pop (event))
    {
        if (event.status == 0xFA || event.status == 0xFB || event.status == 0xFC)
        {
            state = 2;
            continue;
        }
        if (event.status != 0xF8)
            continue;

        const auto stateBefore = state;
        // The first clock after idle or a transport message marks the starting point and is not
        // counted, unless a whole clock has already been played out, as after a hold at 1.0.
        bool clockLost = stateBefore != 1 && error < 1.0;
        if (! clockLost)
        {
            ++position.clocks;
            ++clocksCounted;
            error -= 1.0;
            output -= 1.0;
            const auto t = error;
            // t is the deviation in clocks, negative for an early clock. At 120 BPM with a window
            // of 1 tick, -0.064 to 0.064 stays in error, values out to -0.192 or 0.128 go to the
            // filter, and anything beyond resynchronises.
            clockLost = stateBefore != 1 || overrun || t < -3.0 * rate || t > 2.0 * jitterWindow * rate;
            if (! clockLost && (t < -rate || t > jitterWindow * rate))
            {
                // The deviation goes to the correction filter.
                sum -= t;
                error = 0.0;
            }
        }
        if (clockLost)
        {
            lost = true;
            error = 0.0;
        }
        // Comes after the comparison because it changes the rate, sets state to 1 and ends a hold.
        recordClock (event.timeStamp, stateBefore);
    }

    // At 120 BPM with a window of 1 tick the limit is 1.128, passed 18 ticks (24 ms) after a clock
    // that left error at 0.
    if (state != 0 && clocksCounted == 0 && ! overrun && error > 2.0 * jitterWindow * rate + 1.0)
    {
        // The clock has stalled: hold at the next clock.
        overrun = true;
        error = 1.0;
        output = 1.0;
        filterReset = true;
    }
    else if (lost)
    {
        output = error;
        filterReset = true;
    }
    else
    {
        const auto x = sum;
        if (filterReset)
        {
            filterReset = false;
            x1 = y1 = y2 = 0.0;
        }
        // With x = -t, y starts at 0.9996 t and then dies away (double pole at 0.98). It replaces
        // the deviation just removed from error, so the output glides instead of jumping.
        const auto y = 0.9604 * x1 - 0.9996 * x + 1.96 * y1 - 0.9604 * y2;
        x1 = x;
        y2 = y1;
        y1 = y;
        const auto step = error - output + y;
        // The position never runs backwards here, nor faster than 500 BPM.
        output += std::min (std::max (step, 0.0), maximumRate);
    }

    position.fraction = output;
}

std::uint64_t MidiClockSync::intervalAt (std::int32_t index) const noexcept
{
    return intervals[slot (index)];
}

void MidiClockSync::recordClock (std::uint64_t timeStamp, std::int32_t stateBefore) noexcept
{
    if (clockCount < std::numeric_limits<std::int32_t>::max())
        ++clockCount;
    ++intervalIndex;
    // After a transport message the measured gap may hold a pause, so the predicted interval is
    // stored instead.
    if (clockCount >= 2)
        intervals[slot (intervalIndex)] = (stateBefore == 2 ? predictedNextClock : timeStamp) - lastClockTime;
    lastClockTime = timeStamp;
    fitTempo();
    updateJitter();
    state = 1;
    overrun = false;
}

void MidiClockSync::fitTempo() noexcept
{
    if (clockCount < 2)
    {
        predictedNextClock = offsetTime (lastClockTime, microsecondsPerTick / rate);
        return;
    }

    const auto newest = intervalIndex;
    // Takes the points kept by the last fit plus the new clock, at most 24 intervals.
    const auto span = static_cast<std::uint32_t> (newest - oldestKept);
    std::int32_t n = span >= static_cast<std::uint32_t> (maximumFitIntervals) ? maximumFitIntervals : static_cast<std::int32_t> (span);
    n = std::min (n, newest); // only intervals from the second clock on exist

    // Points: the clock times relative to the newest, in seconds, at positions -n..0.
    std::array<double, maximumFitIntervals + 1> y {};
    for (std::int32_t k = 1; k <= n; ++k)
        y[static_cast<std::size_t> (k)] = y[static_cast<std::size_t> (k - 1)] - static_cast<double> (intervalAt (newest - k + 1)) * 0.000001;

    double sumY = 0.0;
    double sumKY = 0.0;
    for (std::int32_t k = 0; k <= n; ++k)
    {
        sumY += y[static_cast<std::size_t> (k)];
        sumKY += -k * y[static_cast<std::size_t> (k)];
    }

    double h = 0.0;
    double m = 0.0;
    for (;;)
    {
        const double d = n + 1;
        // Least-squares slope in seconds per clock. For two clocks 0.02 s apart, n = 1, sumY =
        // -0.02 and sumKY = 0.02, giving (0.04 - 0.02) * 6 / 6 = 0.02.
        h = n > 0 ? (2.0 * sumKY + n * sumY) * 6.0 / (d * (d * d - 1.0)) : 0.0;
        // Shifts the line down until no point lies below it, so that it follows the earliest
        // clocks and late ones do not pull the prediction back.
        m = std::numeric_limits<double>::max();
        for (std::int32_t k = 0; k <= n; ++k)
            m = std::min (m, y[static_cast<std::size_t> (k)] + k * h);
        double spread = 0.0;
        for (std::int32_t k = 0; k <= n; ++k)
            spread = std::max (spread, y[static_cast<std::size_t> (k)] - (-k * h + m));

        // When a point lies too far above the line, the oldest is dropped and the fit repeated,
        // which lets old intervals go after a tempo change.
        if (n < 2 || spread <= std::max (jitter, 0.0005))
            break;
        sumY -= y[static_cast<std::size_t> (n)];
        sumKY -= -n * y[static_cast<std::size_t> (n)];
        --n;
    }
    oldestKept = newest - n;

    // Comparing by multiplication keeps a zero or negative slope out of the division; it gives the
    // maximum rate.
    rate = h * maximumRate > secondsPerTick ? secondsPerTick / h : maximumRate;
    updateTempoDisplay();
    predictedNextClock = offsetTime (lastClockTime, (m + h) * 1000000.0);
}

void MidiClockSync::updateTempoDisplay() noexcept
{
    const auto tempo = rate * 1875.0;
    shortTempos.push (tempo);
    longTempos.push (tempo);
    if (shortTempos.count < 4 || longTempos.count < 4)
    {
        trendDirection = trendCount = 0;
        return;
    }

    const auto deviation = shortTempos.average() - shownTempo;
    if (trendDirection >= 0 && deviation >= 0.1)
    {
        ++trendCount;
        trendDirection = 1;
    }
    else if (trendDirection > 0 || deviation > -0.1)
        trendDirection = trendCount = 0;
    else
    {
        ++trendCount;
        trendDirection = -1;
    }

    // The shown tempo moves only after 96 clocks in a row, four beats, at least 0.1 BPM off on the
    // same side. Changing sides restarts the count.
    if (trendCount >= 96)
    {
        shownTempo = longTempos.average();
        trendDirection = trendCount = 0;
    }
}

void MidiClockSync::updateJitter() noexcept
{
    if (clockCount < 4)
        return;

    const auto i0 = static_cast<double> (intervalAt (intervalIndex));
    const auto i1 = static_cast<double> (intervalAt (intervalIndex - 1));
    const auto i2 = static_cast<double> (intervalAt (intervalIndex - 2));
    // Half the second difference, so a steady or evenly changing tempo gives 0. Intervals of
    // 20000, 21000 and 20000 microseconds give 0.001 s.
    jitterValues[slot (intervalIndex)] = std::abs (0.5 * i0 - i1 + 0.5 * i2) * 0.000001;

    std::array<double, 3> largest {}; // the three largest, in falling order
    for (std::int32_t k = 0; k < maximumFitIntervals; ++k)
    {
        const auto value = jitterValues[slot (intervalIndex - k)];
        if (value > largest[2])
        {
            largest[2] = value;
            std::sort (largest.begin(), largest.end(), std::greater<>());
        }
    }
    // Using the third largest value ignores two outliers among 24. Jitter rises at once, up to 8
    // ms, but falls by at most 0.09 % per clock.
    jitter = std::max (std::min (largest[2], 0.008), jitter * 0.9991);
    // The tolerance in whole ticks, at least 1: a jitter of 0.002 s is 1.5 ticks and gives 2.
    jitterWindow = std::ceil (std::max (jitter, 0.001) * 750.0);
}

} // namespace Corvane
