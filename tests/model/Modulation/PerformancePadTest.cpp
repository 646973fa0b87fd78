#include "LiveTree.h"

#include "Performance/Performance.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
struct PerformancePad : ::testing::Test
{
    ~PerformancePad() override { performance.getMachine().resetToIdle(); }

    void activate() { performance.activateInSlot (1, 0, subRate, output); }
    void moveBall (OrreryPhysicsSubRateParams& pad)
    {
        pad.position = { 90.0f, 10.0f };
        pad.outputPosition = { 90.0f, 10.0f };
        pad.velocity = { 1.0f, -1.0f };
    }
    void switchPhysics (std::int32_t on)
    {
        performance.getOrreryPhysics().getEnablePhysics().setValue (Value::makeInt (on), ChangeType::direct);
    }

    TestProductContext product;
    Performance performance { "Performance", product };
    HvtManager::SlotSubRateBlock subRate;
    HvtManager::SlotOutputBlock output;
};
} // namespace

TEST_F (PerformancePad, ASlotStartsWithItsBallCentredAndSwitchingPhysicsOffCentresTheSoundingBall)
{
    auto& pad = performance.getPadBlock (1);
    moveBall (pad);
    activate();
    EXPECT_EQ (&performance.getPadBlock (1), &pad) << "the slot's block is reset in place";
    EXPECT_EQ (pad.outputPosition, (OrreryPhysicsSubRateParams::Pair { 50.0f, 50.0f })) << "activation resets the slot's pad";

    moveBall (pad);
    switchPhysics (1);
    EXPECT_EQ (pad.position, (OrreryPhysicsSubRateParams::Pair { 90.0f, 10.0f })) << "switching on moves nothing";
    switchPhysics (0);
    EXPECT_EQ (pad.position, (OrreryPhysicsSubRateParams::Pair { 50.0f, 50.0f }));
    EXPECT_EQ (pad.outputPosition, (OrreryPhysicsSubRateParams::Pair { 50.0f, 50.0f }));
    EXPECT_EQ (pad.velocity, (OrreryPhysicsSubRateParams::Pair { 0.0f, 0.0f }));

    // A performance that does not sound leaves its pads alone.
    performance.deactivateFromSlot();
    moveBall (pad);
    switchPhysics (1);
    switchPhysics (0);
    EXPECT_EQ (pad.position, (OrreryPhysicsSubRateParams::Pair { 90.0f, 10.0f }));
}
} // namespace CorvaneTest
