#include "LiveTree.h"

#include "Performance/Performance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
// A performance whose voices die away once the engine has been told to stop them.
class VoicedPerformance : public Performance
{
public:
    using Performance::Performance;

    std::int32_t countSoundingVoices() const override { return voices.load(); }

    void stopVoicesOnEngine() override
    {
        Performance::stopVoicesOnEngine();
        stopsOn.push_back (Thread::getCurrentThreadId());
        voices.store (0);
    }

    std::atomic<std::int32_t> voices { 0 };
    std::vector<std::uint32_t> stopsOn;
};

struct EngineSafetyFixture : ::testing::Test
{
    EngineSafetyFixture() { ticker.start(); }

    ~EngineSafetyFixture() override
    {
        performance.getMachine().resetToIdle();
        ticker.stopThread (-1);
    }

    TestProductContext product;
    EngineTicker ticker { product };
    VoicedPerformance performance { "Performance", product };
};
} // namespace

TEST_F (EngineSafetyFixture, ASilentPerformanceRunsTheActionAtOnceWithoutTheEngine)
{
    performance.voices.store (4);
    std::uint32_t ranOn = 0;
    std::int32_t suspensionInside = -1;
    performance.runWithEngineSafety ([&] {
        ranOn = Thread::getCurrentThreadId();
        suspensionInside = performance.getSuspensionCount();
    });
    EXPECT_EQ (ranOn, Thread::getCurrentThreadId());
    EXPECT_EQ (suspensionInside, 0);
    EXPECT_TRUE (performance.stopsOn.empty());
    EXPECT_EQ (performance.voices.load(), 4);
}

TEST_F (EngineSafetyFixture, ASoundingPerformanceStopsItsVoicesAndIsSuspendedAroundTheAction)
{
    performance.getMachine().activate();
    performance.voices.store (3);

    std::vector<std::string> log;
    performance.runWithEngineSafety ([&] {
        log.push_back ("outer, voices " + std::to_string (performance.voices.load()) + ", suspended "
                       + std::to_string (performance.getSuspensionCount()));
        // A nested call finds the performance suspended and runs at once.
        performance.runWithEngineSafety ([&] {
            log.push_back ("inner, suspended " + std::to_string (performance.getSuspensionCount()));
        });

        // The engine's tick of a suspended performance writes nothing.
        HvtManager::SlotSubRateBlock block;
        block.outputGain = -1.0f;
        block.cut = true;
        performance.tickSubRate (block);
        EXPECT_EQ (block.outputGain, -1.0f);
        EXPECT_TRUE (block.cut);
    });

    EXPECT_EQ (log, (std::vector<std::string> { "outer, voices 0, suspended 1", "inner, suspended 1" }));
    ASSERT_EQ (performance.stopsOn.size(), 1u);
    EXPECT_EQ (performance.stopsOn[0], static_cast<std::uint32_t> (ticker.getThreadId())) << "voices stop on the engine thread";
    EXPECT_EQ (performance.getSuspensionCount(), 0);

    HvtManager::SlotSubRateBlock block;
    block.outputGain = -1.0f;
    performance.tickSubRate (block);
    EXPECT_NE (block.outputGain, -1.0f) << "resumed, the tick writes the slot's gain again";
}

TEST_F (EngineSafetyFixture, TheSuspensionEndsAlsoWhenTheActionThrows)
{
    performance.getMachine().activate();
    EXPECT_THROW (performance.runWithEngineSafety ([] { throw std::runtime_error ("rebuild failed"); }), std::runtime_error);
    EXPECT_EQ (performance.getSuspensionCount(), 0);
}
} // namespace CorvaneTest
