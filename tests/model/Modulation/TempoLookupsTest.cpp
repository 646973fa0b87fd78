// The tempo that modulation reads through its channel data: the performance's tempo source of the
// sync manager, with latched channel data one tick behind in the clock increment.
#include "TestProduct.h"

#include "MIDI/MidiSyncManager.h"
#include "Modulation/TempoLookups.h"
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
    PerformanceChannel (Corvane::Performance& owner, std::uint8_t secondary) : ChannelValues (owner.getProduct(), secondary), performance (owner) {}
    Corvane::Performance* getPerformance() const override { return &performance; }
    Corvane::Performance& performance;
};
} // namespace

TEST (TempoLookups, Give120AndNoIncrementBeforeTheFirstTickThenTheLatchedDataFollowOneTickLater)
{
    TestProduct product;
    Corvane::Context context;
    auto& performance = context.getDefaultPerformance();
    PerformanceChannel live (performance, 0), latched (performance, 1);
    for (const auto* data : { &live, &latched })
    {
        EXPECT_NEAR (Corvane::getTempo (*data), 120.0, 1e-6);
        EXPECT_FLOAT_EQ (Corvane::getTempoHundredths (*data), 12000.0f);
        EXPECT_EQ (Corvane::getMidiClockIncrement (*data), 0);
    }

    auto& sync = context.getMidiSyncManager();
    sync.selectPerformanceSlot (0, 90.0f);
    sync.processTick();
    const auto firstIncrement = sync.getSlotPosition (0).delta;
    ASSERT_GT (firstIncrement, 0);
    EXPECT_NEAR (Corvane::getTempo (live), 90.0, 1e-3);
    EXPECT_EQ (Corvane::getMidiClockIncrement (live), firstIncrement);
    EXPECT_EQ (Corvane::getMidiClockIncrement (latched), 0) << "the latched data still see the tick before";

    sync.setSlotTempo (0, 180.0f);
    sync.processTick();
    EXPECT_EQ (Corvane::getMidiClockIncrement (latched), firstIncrement);
    EXPECT_GT (Corvane::getMidiClockIncrement (live), firstIncrement);
}
} // namespace CorvaneTest
