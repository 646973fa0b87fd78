/*
 * Keeps a ledger of processing costs in cycles and sheds voices when it runs over its limits.
 * Fixed costs are reserved first, then committed or given back, and a cost on its way out is also
 * counted as releasing until its release call takes it off both figures. Separately, update
 * compares the measured load with the limits once per call and asks the peers to steal. The
 * figures are relaxed atomics, so a sum over several of them is an estimate and not a snapshot.
 */
#include "Engine/SystemCost.h"

#include "Thread/CpuInfo.h"

#include <algorithm>
#include <limits>

namespace Corvane
{
namespace
{
// Bounds for one steal request in update: a shed of 1200 is raised to 10000 and one of 900000 is
// cut to 300000.
constexpr std::int32_t smallestShed = 10000;
constexpr std::int32_t largestShed = 300000;
constexpr std::int32_t emergencyShed = 10000;

// A limit past the 32-bit range means "no limit"; converting it unsaturated is undefined and gave INT_MIN.
std::int32_t saturated (double value) noexcept
{
    constexpr auto lowest = static_cast<double> (std::numeric_limits<std::int32_t>::min());
    // Double holds both 32-bit bounds exactly; in float the upper one would round up to
    // 2147483648, which no longer fits the result.
    constexpr auto highest = static_cast<double> (std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t> (std::clamp (value, lowest, highest));
}

std::int32_t clampedCycles (std::int64_t cycles) noexcept
{
    return static_cast<std::int32_t> (
        std::clamp<std::int64_t> (cycles, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Single precision rounds cycle counts above 16777216, so this and doubleProduct can differ
// slightly for the same factor.
std::int32_t singleProduct (std::int64_t cycles, float factor) noexcept
{
    return saturated (static_cast<double> (static_cast<float> (cycles) * factor));
}

std::int32_t doubleProduct (std::int64_t cycles, double factor) noexcept
{
    return saturated (static_cast<double> (cycles) * factor);
}
} // namespace

// The first four values give a plain mean, later ones weigh a quarter: 100, 200, 300 and 400 give
// 250, and a following 650 gives (650 + 750) / 4 = 350. Division truncates, so a steady 103 leaves
// an average of 100 where it is.
void SystemCost::RunningAverage::add (std::uint32_t value) noexcept
{
    if (count < 4)
    {
        ++count;
        sum += value;
        if (count == 4)
            average = sum / 4;
        return;
    }

    average = (value + 3u * average) / 4u;
}

std::uint32_t SystemCost::RunningAverage::get() const noexcept
{
    if (count == 0)
        return 0;
    return count < 4 ? sum / count : average;
}

SystemCost::SystemCost (std::int64_t cycles, std::int32_t type, Peers& engine)
    : peers (engine), cyclesPerPeriod (cycles), processorType (type)
{
    applyCpuLimits();
}

SystemCost::SystemCost (Peers& engine)
    : SystemCost (CpuInfo::getInstance().getCyclesPerPeriod(), CpuInfo::getInstance().getProcessorType(), engine)
{
}

// For a period of 1000000 cycles, type 1 gets 400000 for fixed synthesis and 750000 for all
// synthesis; other types get 650000 and 2750000.
void SystemCost::applyCpuLimits()
{
    const auto c = cyclesPerPeriod;

    if (processorType == 1)
    {
        fixedSynthesisLimit.store (doubleProduct (doubleProduct (c, 0.8), 0.5), relaxed);
        fixedMixerLimit.store (doubleProduct (c, 0.3), relaxed);
        synthesisLimit.store (singleProduct (c, 0.75f), relaxed);
        reactiveLimit.store (singleProduct (c, 0.79999995f), relaxed);
    }
    else
    {
        // Above 100 %: the three synthesis threads together.
        fixedSynthesisLimit.store (singleProduct (c, 0.65f), relaxed);
        fixedMixerLimit.store (doubleProduct (c, 0.82), relaxed);
        synthesisLimit.store (singleProduct (c, 2.75f), relaxed);
        reactiveLimit.store (singleProduct (c, 0.82f), relaxed);
    }
}

std::int32_t SystemCost::percentOfPeriod (float percent) const noexcept
{
    return saturated (static_cast<double> (static_cast<float> (cyclesPerPeriod) * percent * 0.01f));
}

void SystemCost::setFixedSynthesisLimitPercent (float percent) noexcept
{
    fixedSynthesisLimit.store (percentOfPeriod (percent), relaxed);
}

void SystemCost::setSynthesisLimitPercent (float percent) noexcept
{
    synthesisLimit.store (percentOfPeriod (percent), relaxed);
}

void SystemCost::setReactiveLimitPercent (float percent) noexcept
{
    reactiveLimit.store (percentOfPeriod (percent), relaxed);
}

void SystemCost::subtractNotBelowZero (std::atomic<std::int32_t>& figure, std::int32_t cycles) noexcept
{
    auto current = figure.load (relaxed);
    // A failed exchange reloads current, so the floor is applied to the latest value. Taking 500
    // from 300 leaves 0, where a plain subtraction would leave a negative cost that hides later
    // ones.
    while (! figure.compare_exchange_weak (current, std::max (current - cycles, 0), relaxed))
    {
    }
}

// Answers whether the request may go ahead. Releasing costs count as already gone: with 80000
// reserved, 20000 releasing, 300000 committed, a limit of 400000 and 60000 requested, the excess
// is 20000, which the peers are asked to give back. With stealing disabled every request passes.
bool SystemCost::reclaimExcess (std::atomic<std::int32_t>& reserved, std::atomic<std::int32_t>& releasing,
                                std::atomic<std::int32_t>& limit, std::atomic<std::int32_t>& committed,
                                std::int32_t cycles, bool force, bool forSynthesis)
{
    if (! fixedCostStealingEnabled.load (relaxed))
        return true;

    auto excess = [&] {
        return std::int64_t { reserved.load (relaxed) } - releasing.load (relaxed) - limit.load (relaxed)
             + committed.load (relaxed) + cycles;
    };

    if (const auto first = clampedCycles (excess()); first > 0)
    {
        if (forSynthesis)
            peers.reclaimHeldCosts (first, 0);
        else
            peers.reclaimHeldCosts (0, first);

        // The figures are read again here, so costs given back during the call above count in
        // favour of the request.
        if (excess() > 0 && ! force)
            return false;
    }
    return true;
}

// A refusal returns before limitExceeded is written, so the flag has a meaning only after true.
bool SystemCost::reserveFixedSynthesisCost (std::int32_t cycles, bool force, bool& limitExceeded)
{
    if (! reclaimExcess (fixedSynthesisReserved, fixedSynthesisReleasing, fixedSynthesisLimit, fixedSynthesisCommitted,
                         cycles, force, true))
        return false;

    // Worked out before the reservation is added, because cycles is already a term of the sum and
    // would count twice afterwards.
    const auto shed = clampedCycles (std::int64_t { voicesStarting.load (relaxed) } - fixedSynthesisReleasing.load (relaxed)
                                     - voicesReleasing.load (relaxed) - synthesisLimit.load (relaxed)
                                     + fixedSynthesisCommitted.load (relaxed) + fixedSynthesisReserved.load (relaxed)
                                     + voicesRunning.load (relaxed) + cycles);

    fixedSynthesisReserved.fetch_add (cycles, relaxed);
    peers.markTracksNeedRebalancing();

    // Releasing costs are left out here, unlike in reclaimExcess, so a request that passed may
    // still report the limit as exceeded.
    limitExceeded = fixedSynthesisReserved.load (relaxed) > fixedSynthesisLimit.load (relaxed) - fixedSynthesisCommitted.load (relaxed);

    if (shed > 0)
    {
        peers.stealForCycles (shed);
        limitExceeded = true;
    }
    return true;
}

bool SystemCost::reserveFixedMixerCost (std::int32_t cycles, bool force, bool& limitExceeded)
{
    if (! reclaimExcess (fixedMixerReserved, fixedMixerReleasing, fixedMixerLimit, fixedMixerCommitted, cycles, force, false))
        return false;

    fixedMixerReserved.fetch_add (cycles, relaxed);
    limitExceeded = fixedMixerReserved.load (relaxed) > fixedMixerLimit.load (relaxed) - fixedMixerCommitted.load (relaxed);
    return true;
}

void SystemCost::commitFixedSynthesisCost (std::int32_t cycles) noexcept
{
    // Added before the reservation is reduced, so a concurrent reader may see the cost twice for a
    // moment but does not miss it.
    fixedSynthesisCommitted.fetch_add (cycles, relaxed);
    subtractNotBelowZero (fixedSynthesisReserved, cycles);
}

void SystemCost::releaseReservedFixedSynthesisCost (std::int32_t cycles) noexcept
{
    subtractNotBelowZero (fixedSynthesisReserved, cycles);
    subtractNotBelowZero (fixedSynthesisReleasing, cycles);
}

// Expects the cost to have been announced through addReleasingCosts; both figures then drop
// together and the excess in reclaimExcess stays the same.
void SystemCost::releaseCommittedFixedSynthesisCost (std::int32_t cycles) noexcept
{
    subtractNotBelowZero (fixedSynthesisCommitted, cycles);
    subtractNotBelowZero (fixedSynthesisReleasing, cycles);
    peers.markTracksNeedRebalancing();
}

void SystemCost::commitFixedMixerCost (std::int32_t cycles) noexcept
{
    fixedMixerCommitted.fetch_add (cycles, relaxed);
    subtractNotBelowZero (fixedMixerReserved, cycles);
}

void SystemCost::releaseReservedFixedMixerCost (std::int32_t cycles) noexcept
{
    subtractNotBelowZero (fixedMixerReserved, cycles);
    subtractNotBelowZero (fixedMixerReleasing, cycles);
}

void SystemCost::releaseCommittedFixedMixerCost (std::int32_t cycles) noexcept
{
    subtractNotBelowZero (fixedMixerCommitted, cycles);
    subtractNotBelowZero (fixedMixerReleasing, cycles);
}

void SystemCost::addReleasingCosts (const CostVector& costs) noexcept
{
    fixedSynthesisReleasing.fetch_add (costs[1], relaxed);
    fixedMixerReleasing.fetch_add (costs[2], relaxed);
}

void SystemCost::setVoiceCosts (std::int32_t running, std::int32_t starting, std::int32_t releasing) noexcept
{
    voicesRunning.store (running, relaxed);
    voicesStarting.store (starting, relaxed);
    voicesReleasing.store (releasing, relaxed);
}

void SystemCost::update (float loadRatio, float newHeadroom, std::uint32_t measured)
{
    loadCycles.add (static_cast<std::uint32_t> (static_cast<float> (cyclesPerPeriod) * loadRatio));
    measuredCycles.add (measured);
    headroom.store (newHeadroom, relaxed);

    peers.raiseAverageTotalCpuUsage (static_cast<std::int32_t> (loadCycles.get()));

    // With stealing off, the averages above still advance, but the hold-offs and the overload run
    // stand still.
    if (! reactiveStealingEnabled.load (relaxed))
        return;

    if (reactiveHoldOff > 0)
        --reactiveHoldOff;

    // A run starts above a load of 1.0 and then continues above 0.9 while headroom is low: 1.05,
    // 0.95, 0.95 counts three, but 0.95 alone counts none.
    if (loadRatio > 1.0f || (overloadRun > 0 && loadRatio > 0.9f && newHeadroom < 3.8f))
        ++overloadRun;
    else
        overloadRun = 0;

    std::int32_t shed = 0;
    if (emergencyHoldOff > 0)
        --emergencyHoldOff;
    else if (overloadRun >= 8 && shedHoldOff == 0 && newHeadroom < 3.8f)
    {
        shed = emergencyShed;
        // The next two updates count this down, so the earliest repeat is the third.
        emergencyHoldOff = 2;
    }

    if (shedHoldOff > 0)
        --shedHoldOff;
    else if (shed == 0 && newHeadroom < 2.8f && loadRatio > 1.0f && emergencyHoldOff == 0)
    {
        shedHoldOff = 2;
        const auto voices = voicesStarting.load (relaxed) - voicesReleasing.load (relaxed) + voicesRunning.load (relaxed);
        // Multiplying by 0.35714287 divides by 2.8, so the shed is the missing share of headroom:
        // voices costing 400000 at a headroom of 1.4 give about 200000, before pending starts are
        // added.
        shed = static_cast<std::int32_t> (static_cast<float> (voices) * (2.8f - newHeadroom) * 0.35714287f);
        shed += peers.pendingStartCost();
    }

    if (reactiveHoldOff == 0)
    {
        // With averages of 950000 for load and 50000 measured, the excess is 900000; a limit of
        // 820000 then sheds 80000, unless a step above already chose an amount.
        const auto excess = static_cast<std::int64_t> (loadCycles.get()) - static_cast<std::int64_t> (measuredCycles.get());
        if (shed == 0 && excess > reactiveLimit.load (relaxed))
        {
            shed = static_cast<std::int32_t> (excess - reactiveLimit.load (relaxed));
            reactiveHoldOff = 4;
        }
    }

    if (shed > 0)
        peers.stealOldest (std::clamp (shed, smallestShed, largestShed));

    // Runs even when this update shed nothing; a negative count is passed on as 0.
    peers.addStolenVoices (std::max (peers.takeStolenVoiceCount(), 0));
}
} // namespace Corvane
