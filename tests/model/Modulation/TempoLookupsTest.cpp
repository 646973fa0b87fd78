// The tempo that modulation reads through its channel data: the performance's tempo source of the
// sync manager, with latched channel data one tick behind in the clock increment.
#include "TestProduct.h"

#include "MIDI/MidiSyncManager.h"
#include "Modulation/ModulationSourceData.h"
#include "Performance/ChannelValues.h"
#include "Performance/Performance.h"
#include "System/Context.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
/** Channel data of a performance; `secondary` 1 for the latched copy. */
struct PerformanceChannel : Corvane::ChannelValues
{
    // The base takes the product from the owner parameter because the member reference is not yet
    // bound when the base constructor runs.
    PerformanceChannel (Corvane::Performance& owner, std::uint8_t secondary) : ChannelValues (owner.getProduct(), secondary), performance (owner) {}
    Corvane::Performance* getPerformance() const override { return &performance; }
    Corvane::Performance& performance;
};

/** A performance that ran last in the slot the test sets. */
struct SlotPerformance : Corvane::Performance
{
    using Performance::Performance;
    // Replacing this lookup lets one context hold two performances that read different slots,
    // without activating either of them.
    std::int32_t getLastActivatedSlot() const override { return slot; }
    std::int32_t slot = 0;
};
} // namespace

TEST (TempoLookups, Give120AndNoIncrementBeforeTheFirstTickThenTheLatchedDataFollowOneTickLater)
{
    TestProduct product;
    Corvane::Context context;
    auto& performance = context.getDefaultPerformance();
    PerformanceChannel live (performance, 0), latched (performance, 1);
    // Live and latched data must agree here: nothing has ticked, so there is no earlier tick for
    // the latched copy to differ by.
    for (const auto* data : { &live, &latched })
    {
        EXPECT_NEAR (data->getTempo(), 120.0, 1e-6);
        EXPECT_FLOAT_EQ (data->getTempoHundredths(), 12000.0f);
        EXPECT_EQ (data->getMidiClockIncrement(), 0);
    }

    auto& sync = context.getMidiSyncManager();
    sync.selectPerformanceSlot (0, 90.0f);
    // The increment appears only once a tick has been processed; selecting the slot at 90 just
    // sets the tempo that this tick uses.
    sync.processTick();
    const auto firstIncrement = sync.getSlotPosition (0).delta;
    ASSERT_GT (firstIncrement, 0);
    EXPECT_NEAR (live.getTempo(), 90.0, 1e-3);
    EXPECT_EQ (live.getMidiClockIncrement(), firstIncrement);
    EXPECT_EQ (latched.getMidiClockIncrement(), 0) << "the latched data still see the tick before";

    // Doubling the tempo from 90 to 180 makes the two ticks tell apart: the live data must show a
    // larger increment, while the latched data show exactly the one saved from the first tick.
    sync.setSlotTempo (0, 180.0f);
    sync.processTick();
    EXPECT_EQ (latched.getMidiClockIncrement(), firstIncrement);
    EXPECT_GT (live.getMidiClockIncrement(), firstIncrement);
}

TEST (TempoLookups, EachPerformanceReadsTheTempoSourceOfItsOwnSlot)
{
    TestProduct product;
    Corvane::Context context;
    SlotPerformance first ("First", context), second ("Second", context);
    second.slot = 1;
    auto& sync = context.getMidiSyncManager();
    sync.selectPerformanceSlot (0, 90.0f);
    // Slot 1 is only given a tempo and is never selected, yet it must advance in the same tick as
    // slot 0.
    sync.setSlotTempo (1, 150.0f);
    sync.processTick();

    PerformanceChannel ofFirst (first, 0), ofSecond (second, 0);
    EXPECT_NEAR (ofFirst.getTempo(), 90.0, 1e-3);
    EXPECT_NEAR (ofSecond.getTempo(), 150.0, 1e-3);
    // Hundredths are the tempo times 100, so 150 reads as 15000.
    EXPECT_FLOAT_EQ (ofSecond.getTempoHundredths(), 15000.0f);
    EXPECT_EQ (ofFirst.getMidiClockIncrement(), sync.getSlotPosition (0).delta);
    EXPECT_EQ (ofSecond.getMidiClockIncrement(), sync.getSlotPosition (1).delta);
}
} // namespace CorvaneTest
