/*
 * Checks the cycle ledger that grants synthesis and mixer reservations, and the processor that
 * turns its spare cycles into budgets for a period's work. A ledger is built on a fixed period
 * length and a recording peer; the test then sets voice costs, reserves, or feeds update() a load,
 * a headroom and a measured cycle count. What the ledger wants freed arrives as calls on the peer,
 * whose recorded amounts are compared with hand-worked figures. The peer is built before its
 * ledger, and gets a pointer back only where a reclaim has to take effect.
 */
#include "Engine/FixedCostAllocationTrackerBase.h"
#include "Engine/SubrateEventProcessor.h"
#include "Engine/SystemCost.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace Corvane
{
namespace
{
constexpr std::int64_t cyclesPerPeriod = 4000000; // a 3 GHz counter

// Records what the ledger asks for; a reclaim lets held sounds go by counting their costs as
// releasing, as the sound transitions do.
struct RecordingPeers : SystemCost::Peers
{
    // Runs inside the ledger's own reservation call. With `reclaimable` set it adds the requested
    // amounts to the releasing costs before returning, so the ledger can find room within that
    // same call; otherwise the request is only recorded and the excess remains.
    void reclaimHeldCosts (std::int32_t synthesis, std::int32_t mixer) override
    {
        reclaims.push_back ({ synthesis, mixer });
        if (ledger != nullptr && reclaimable)
            ledger->addReleasingCosts ({ 0, synthesis, mixer });
    }
    void stealForCycles (std::int32_t cycles) override { stolenForCycles.push_back (cycles); }
    void stealOldest (std::int32_t cycles) override { stolenOldest.push_back (cycles); }

    // Not owned, and null in most tests. It can be set only once the ledger exists, because the
    // ledger's constructor takes the peers.
    SystemCost* ledger = nullptr;
    bool reclaimable = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> reclaims;
    std::vector<std::int32_t> stolenForCycles, stolenOldest;
};

struct CountingWork : SubrateEventProcessor::Work
{
    std::int32_t getNumAllocators() override { return 3; }
    void processAllocator (std::int32_t index, std::uint64_t) override { visited.push_back (index); }
    // False means the queue is empty, which ends a caller's loop; true means one message was
    // taken.
    bool processNextMidiMessage() override
    {
        if (queuedMidi == 0)
            return false;
        --queuedMidi;
        ++processedMidi;
        return true;
    }
    void startPendingVoices (std::uint64_t) override { ++voiceStarts; }

    std::vector<std::int32_t> visited;
    int queuedMidi = 0, processedMidi = 0, voiceStarts = 0;
};
} // namespace

TEST (SystemCost, LimitsFollowTheProcessorType)
{
    RecordingPeers peers;
    struct Case
    {
        std::int32_t type, fixedSynthesis, fixedMixer, synthesis, reactive;
    };
    // As shares of the 4000000-cycle period, type 1 gives 40 % fixed synthesis, 30 % fixed mixer
    // and 75 % synthesis. Type 2 gives 65 %, 82 % and 275 %, with the reactive limit also at 82 %.
    const Case cases[] = {
        { 1, 1600000, 1200000, 3000000, 3199999 }, // reactive one float step below 80 %
        { 2, 2600000, 3280000, 11000000, 3280000 },
    };

    for (const auto& c : cases)
    {
        SystemCost ledger (cyclesPerPeriod, c.type, peers);
        EXPECT_EQ (ledger.getFixedSynthesisLimit(), c.fixedSynthesis) << c.type;
        EXPECT_EQ (ledger.getFixedMixerLimit(), c.fixedMixer) << c.type;
        EXPECT_EQ (ledger.getSynthesisLimit(), c.synthesis) << c.type;
        EXPECT_EQ (ledger.getReactiveLimit(), c.reactive) << c.type;
    }

    SystemCost ledger (cyclesPerPeriod, 2, peers);
    ledger.setFixedSynthesisLimitPercent (50.0f);
    EXPECT_EQ (ledger.getFixedSynthesisLimit(), 2000000);
}

TEST (SystemCost, ALimitPastTheThirtyTwoBitRangeStaysTheLargestAndShedsNothing)
{
    RecordingPeers peers;
    SystemCost ledger (1'000'000'000, 2, peers); // 2.75 periods do not fit 32 bits
    EXPECT_EQ (ledger.getSynthesisLimit(), std::numeric_limits<std::int32_t>::max());
    ledger.setReactiveLimitPercent (400.0f);
    EXPECT_EQ (ledger.getReactiveLimit(), std::numeric_limits<std::int32_t>::max());

    // By the predictive sum the excess is 0 - 5000 - 2147483647 + 0 + 1000 = -2147487647, which is
    // below the 32-bit minimum. Wrapped, it would turn into a large positive number and shed
    // voices for nothing.
    ledger.setVoiceCosts (0, 0, 5000); // releasing more than anything runs
    bool exceeded = false;
    EXPECT_TRUE (ledger.reserveFixedSynthesisCost (1000, false, exceeded));
    EXPECT_FALSE (exceeded);
    EXPECT_TRUE (peers.stolenForCycles.empty());
    EXPECT_TRUE (peers.reclaims.empty());
}

TEST (SystemCost, AReservationOverTheLimitReclaimsExactlyTheExcessAndFailsOnlyWhenItRemains)
{
    RecordingPeers peers;
    SystemCost ledger (cyclesPerPeriod, 2, peers);
    peers.ledger = &ledger;
    bool exceeded = false;

    FixedSynthesisCostAllocationTracker held;
    ASSERT_TRUE (held.allocate (ledger, 2500000, exceeded));
    EXPECT_FALSE (exceeded);
    // Committing moves the cost out of the reserved sum, which is why that sum reads 0 after the
    // refusal below, while the 2500000 still count against the limit.
    held.commit (ledger);
    EXPECT_TRUE (peers.reclaims.empty());

    // 300000 over the 2600000 limit; nothing can be reclaimed.
    FixedSynthesisCostAllocationTracker refused;
    // 2500000 committed + 400000 asked - 2600000 allowed = 300000, and the request has to name
    // exactly that. A refusal leaves neither the tracker nor the ledger holding part of the cost.
    EXPECT_FALSE (refused.allocate (ledger, 400000, exceeded));
    ASSERT_EQ (peers.reclaims.size(), 1u);
    EXPECT_EQ (peers.reclaims[0], (std::pair<std::int32_t, std::int32_t> { 300000, 0 }));
    EXPECT_EQ (refused.getState(), FixedCostAllocationTrackerBase::State::none);
    EXPECT_EQ (ledger.getFixedSynthesisReserved(), 0);

    // Forced: succeeds and reports the excess.
    EXPECT_TRUE (ledger.reserveFixedSynthesisCost (400000, true, exceeded));
    EXPECT_TRUE (exceeded);
    // This reservation was made on the ledger directly, with no tracker to hand it back, so the
    // test returns it before the next case.
    ledger.releaseReservedFixedSynthesisCost (400000);

    // Held sounds give back the excess: the reservation succeeds.
    peers.reclaimable = true;
    FixedSynthesisCostAllocationTracker granted;
    // The same 400000 now fit: 2500000 + 400000 - 300000 releasing = 2600000. Landing exactly on
    // the limit is allowed.
    EXPECT_TRUE (granted.allocate (ledger, 400000, exceeded));
    EXPECT_EQ (ledger.getFixedSynthesisReleasing(), 300000);

    // The mixer asks for its excess in the other element and never sheds voices.
    FixedMixerCostAllocationTracker mixer;
    // 3380000 is 100000 above the fixed mixer limit of 3280000, and the peer still gives back
    // whatever it is asked for.
    EXPECT_TRUE (mixer.allocate (ledger, 3380000, exceeded));
    EXPECT_EQ (peers.reclaims.back(), (std::pair<std::int32_t, std::int32_t> { 0, 100000 }));
    EXPECT_EQ (mixer.getCostVector(), (CostVector { 0, 0, 3380000 }));
    EXPECT_TRUE (peers.stolenForCycles.empty());

    // With fixed-cost stealing off every reservation succeeds without asking.
    ledger.setFixedCostStealingEnabled (false);
    // Counted after the earlier requests, so that only a new one would make the comparison fail.
    const auto asked = peers.reclaims.size();
    EXPECT_TRUE (ledger.reserveFixedSynthesisCost (9000000, false, exceeded));
    EXPECT_EQ (peers.reclaims.size(), asked);
}

TEST (SystemCost, AReservationOverThePredictiveLimitShedsExactlyThePredictedExcess)
{
    RecordingPeers peers;
    SystemCost ledger (cyclesPerPeriod, 2, peers);
    ledger.setVoiceCosts (10000000, 500000, 200000); // running, starting, releasing
    bool exceeded = false;

    // The 1000000 fit the fixed limit of 2600000, so the reservation itself is granted. `exceeded`
    // reports the other limit, the predicted total of 11000000, and voices are shed to make up for
    // it.
    EXPECT_TRUE (ledger.reserveFixedSynthesisCost (1000000, false, exceeded));
    EXPECT_TRUE (exceeded);
    // 500000 - 200000 - 11000000 + 10000000 + 1000000
    ASSERT_EQ (peers.stolenForCycles.size(), 1u);
    EXPECT_EQ (peers.stolenForCycles[0], 300000);
}

TEST (SystemCost, ReleasingMoreThanIsHeldLeavesZero)
{
    RecordingPeers peers;
    SystemCost ledger (cyclesPerPeriod, 2, peers);
    // The elements after the first are the synthesis and mixer costs. Each release below is larger
    // than what is held and must stop at zero, in the held sum and in the releasing sum alike: 200
    // committed and 100 releasing both end at 0 after giving back 1000.
    ledger.addReleasingCosts ({ 0, 100, 50 });
    ledger.commitFixedSynthesisCost (200);
    ledger.releaseCommittedFixedSynthesisCost (1000);
    ledger.releaseReservedFixedMixerCost (1000);
    EXPECT_EQ (ledger.getFixedSynthesisCommitted(), 0);
    EXPECT_EQ (ledger.getFixedSynthesisReleasing(), 0);
    EXPECT_EQ (ledger.getFixedMixerReserved(), 0);
    EXPECT_EQ (ledger.getFixedMixerReleasing(), 0);
}

TEST (SystemCost, RunningAverageIsThePlainMeanThenTheQuarterRule)
{
    SystemCost::RunningAverage average;
    EXPECT_EQ (average.get(), 0u);
    const std::uint32_t values[] = { 100, 200, 300, 400, 800, 0 };
    // The first four values are averaged plainly: (100 + 200 + 300 + 400) / 4 = 250. From the
    // fifth on, a new value weighs a quarter: (800 + 750) / 4 = 387 after truncation. That
    // truncated 387 feeds the next step: (0 + 1161) / 4 = 290.
    const std::uint32_t expected[] = { 100, 150, 200, 250, (800 + 3 * 250) / 4, (0 + 3 * 387) / 4 };
    for (int i = 0; i < 6; ++i)
    {
        average.add (values[i]);
        EXPECT_EQ (average.get(), expected[i]) << i;
    }
}

TEST (SystemCost, OverrunsShedVoicesWithHoldOffsAndClampedAmounts)
{
    struct Case
    {
        const char* name;
        std::int32_t voices;
        float headroom;
        std::int32_t shed;
    };
    // The amount is voices x (2.8 - headroom) x 0.357, kept between 10000 and 300000. At headroom
    // 2.0 that is 10000 x 0.8 x 0.357 = 2857, which is raised to the minimum.
    const Case cases[] = {
        { "headroom 0", 100000, 0.0f, 100000 },  // voices x 2.8 x 0.357
        { "raised", 10000, 2.0f, 10000 },         // 2857 -> at least 10000
        { "cut", 2000000, 0.0f, 300000 },         // 2000000 -> at most 300000
    };

    for (const auto& c : cases)
    {
        RecordingPeers peers;
        SystemCost ledger (cyclesPerPeriod, 2, peers);
        ledger.setVoiceCosts (c.voices, 0, 0);
        // A load of 1.2 implies 4800000 cycles, the same as the measured count passed in. The
        // reactive rule therefore finds nothing above the measurement, and the single entry comes
        // from the headroom rule.
        ledger.update (1.2f, c.headroom, 4800000);
        ASSERT_EQ (peers.stolenOldest.size(), 1u) << c.name;
        EXPECT_EQ (peers.stolenOldest[0], c.shed) << c.name;

        // Two periods of hold-off, then the next shedding of that kind.
        ledger.update (1.2f, c.headroom, 4800000);
        ledger.update (1.2f, c.headroom, 4800000);
        EXPECT_EQ (peers.stolenOldest.size(), 1u) << c.name;
        ledger.update (1.2f, c.headroom, 4800000);
        EXPECT_EQ (peers.stolenOldest.size(), 2u) << c.name;
    }
}

TEST (SystemCost, EightOverloadedPeriodsShedTenThousandCyclesThenHoldOff)
{
    RecordingPeers peers;
    SystemCost ledger (cyclesPerPeriod, 2, peers);
    // Headroom 3.0: too high for the headroom rule, low enough for the emergency.
    for (int period = 1; period <= 8; ++period)
        ledger.update (1.1f, 3.0f, 4400000);
    ASSERT_EQ (peers.stolenOldest, (std::vector<std::int32_t> { 10000 }));
    EXPECT_EQ (ledger.getEmergencyHoldOff(), 2);

    // Periods nine and ten are the hold-off. The eleventh sheds again at once, so an overload that
    // goes on does not have to build up eight new periods.
    ledger.update (1.1f, 3.0f, 4400000);
    ledger.update (1.1f, 3.0f, 4400000);
    EXPECT_EQ (peers.stolenOldest.size(), 1u);
    ledger.update (1.1f, 3.0f, 4400000);
    EXPECT_EQ (peers.stolenOldest.size(), 2u);
}

TEST (SystemCost, ReactiveSheddingTakesTheLoadAboveWhatWasMeasured)
{
    RecordingPeers peers;
    SystemCost ledger (cyclesPerPeriod, 2, peers);
    // The driver's load implies 3600000 cycles, the threads measured 200000: 120000 above the
    // reactive limit of 3280000.
    ledger.update (0.9f, 5.0f, 200000);
    EXPECT_EQ (peers.stolenOldest, (std::vector<std::int32_t> { 120000 }));

    for (int period = 0; period < 4; ++period)
        ledger.update (0.9f, 5.0f, 200000);
    EXPECT_EQ (peers.stolenOldest.size(), 2u); // held off for four periods

    ledger.setReactiveStealingEnabled (false);
    // Eight more periods of the same load are longer than the hold-off, so the unchanged count
    // comes from the switch and not from waiting.
    for (int period = 0; period < 8; ++period)
        ledger.update (0.9f, 5.0f, 200000);
    EXPECT_EQ (peers.stolenOldest.size(), 2u);
}

TEST (SubrateEventProcessor, BudgetsComeFromTheSpareCycles)
{
    RecordingPeers peers;
    SystemCost ledger (cyclesPerPeriod, 2, peers);
    // The measured count is given as 0 in these updates. At load 1.0 the reactive rule would then
    // ask for 4000000 - 3280000 = 720000 cycles, which has no part in this test.
    ledger.setReactiveStealingEnabled (false);
    CountingWork work;
    SubrateEventProcessor processor (ledger, work, nullptr);
    processor.initialiseBudgets();
    // 85 % of the period. Spare cycles are counted up to this target, not up to the full 4000000.
    EXPECT_EQ (processor.getTargetCycles(), 3400000);

    ledger.update (0.1f, 5.0f, 0); // 400000 cycles of load: 3000000 spare
    ASSERT_TRUE (processor.computeBudgets (false));
    // Of the 3000000 spare cycles, deferred notes get 30 %, MIDI 20 % and voice starts 40 %.
    EXPECT_EQ (processor.getDeferredNoteBudget(), 900000);
    EXPECT_EQ (processor.getMidiBudget(), 600000);
    EXPECT_EQ (processor.getVoiceStartBudget(), 1200000);

    // An average load above the target: 10000 each.
    for (int period = 0; period < 8; ++period)
        ledger.update (1.0f, 5.0f, 0);
    ASSERT_TRUE (processor.computeBudgets (false));
    EXPECT_EQ (processor.getDeferredNoteBudget(), 10000);
    EXPECT_EQ (processor.getMidiBudget(), 10000);
    EXPECT_EQ (processor.getVoiceStartBudget(), 10000);

    // While recovering (low headroom) nothing may be done.
    ledger.update (0.1f, 2.0f, 0);
    EXPECT_FALSE (processor.computeBudgets (false));
    EXPECT_EQ (processor.getMidiBudget(), 0);
}

TEST (SubrateEventProcessor, NoMidiInAFirstOverloadedPeriodAndAllocatorsKeepTheirOrder)
{
    RecordingPeers peers;
    SystemCost ledger (cyclesPerPeriod, 2, peers);
    ledger.setReactiveStealingEnabled (false);
    CountingWork work;
    SubrateEventProcessor processor (ledger, work, nullptr);
    processor.initialiseBudgets();
    ledger.update (0.1f, 5.0f, 0);

    work.queuedMidi = 5;
    // True marks the first overloaded period. It leaves the queue and the allocators alone, and
    // leaves no budget for the startVoices() that follows.
    processor.processPeriod (true);
    EXPECT_EQ (work.processedMidi, 0);
    EXPECT_TRUE (work.visited.empty());
    processor.startVoices();
    EXPECT_EQ (work.voiceStarts, 0);

    processor.processPeriod (false);
    EXPECT_EQ (work.processedMidi, 5);
    processor.processPeriod (false);
    // Each period visits all three allocators once, beginning at index 1 and wrapping round to 0.
    // Two periods are run to show that the second begins at the same place.
    EXPECT_EQ (work.visited, (std::vector<std::int32_t> { 1, 2, 0, 1, 2, 0 }));
    processor.startVoices();
    EXPECT_EQ (work.voiceStarts, 1);
}
} // namespace Corvane
