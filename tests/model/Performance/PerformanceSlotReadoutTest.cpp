// What a sounding performance reads out of its slot: the product pad's view of the physics pad,
// and the values the performance-wide modulation sources (pad, vector envelope, note count,
// tempo) give its own and its tracks' channel data.
#include "TestProduct.h"

#include "MIDI/MidiMessage.h"
#include "MIDI/MidiSyncManager.h"
#include "Mixer/DynamicTrack.h"
#include "Modulation/ModulationSource.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/VectorEGPool/VectorEGPool.h"
#include "Performance/Performance.h"
#include "System/Context.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CorvaneTest
{
using namespace Corvane;

namespace
{
using Pair = OrreryPhysicsSubRateParams::Pair;
using Lanes = ModulationSource::Lanes;

constexpr Lanes lanes (float value) { return { value, value, value, value }; }

/** A performance of a product with the pad and the vector envelope, below an instrument root. */
struct SlotReadouts : ::testing::Test
{
    struct PadProduct : TestProduct
    {
        bool hasOrreryPhysics() override { return true; }
        bool hasVectorEnvelope() override { return true; }
    };

    ~SlotReadouts() override { performance.deactivateFromSlot(); }

    void activate (std::int32_t slot)
    {
        performance.prepareActivation (slot);
        performance.activateInSlot (slot, 0, subRate, output);
    }

    /** The value of source `id`, looked up in the performance, for `data`. */
    Lanes read (std::int32_t id, const ModulationSourceData& data)
    {
        auto* source = findModulationSource (&performance, id);
        EXPECT_NE (source, nullptr) << id;
        return source != nullptr ? source->getValue (data, Performance::getOutputIndexForSourceId (id)) : Lanes {};
    }

    void play (std::uint8_t status, std::uint8_t key)
    {
        const std::uint8_t bytes[] = { status, key, 100 };
        performance.receiveMidi (MidiMessageContext(), MidiMessage (bytes, 3), 0);
    }

    PadProduct productBase;
    Context context;
    Performance performance { "Performance", context };
    HvtManager::SlotSubRateBlock subRate;
    HvtManager::SlotOutputBlock output;
};
} // namespace

TEST_F (SlotReadouts, APadTouchReadsBackInHundredthsWhileThePerformanceSoundsAndIsIgnoredWhileIdle)
{
    auto& pad = performance.getPadBlock (1);
    OrreryPhysics::PadState state;
    state.positionX = -7.0f;

    performance.setPhysicsPadPosition (true, 0.25f, 0.75f, 3.0f, -3.0f);
    EXPECT_FALSE (pad.padPressed) << "an idle performance's pad stays as it is";
    EXPECT_EQ (pad.position, (Pair { 50.0f, 50.0f }));
    EXPECT_FALSE (performance.getPhysicsPadState (state));
    EXPECT_EQ (state.positionX, -7.0f) << "nothing is copied while idle";

    activate (1);
    performance.setPhysicsPadPosition (true, 0.25f, 0.75f, 3.0f, -3.0f);
    EXPECT_TRUE (pad.padPressed);
    EXPECT_EQ (pad.position, (Pair { 25.0f, 75.0f }));
    EXPECT_EQ (pad.previousPosition, (Pair { 25.0f, 75.0f }));
    EXPECT_EQ (pad.outputPosition, (Pair { 25.0f, 75.0f }));
    EXPECT_FLOAT_EQ (pad.velocity[0], 0.4f) << "velocities are taken x 2/15";
    EXPECT_FLOAT_EQ (pad.velocity[1], -0.4f);

    pad.physicsEnabled = true;
    pad.outputGravityPoint = { 20.0f, 60.0f };
    pad.gravityStrength = -40.0f;
    ASSERT_TRUE (performance.getPhysicsPadState (state));
    EXPECT_TRUE (state.physicsEnabled);
    EXPECT_FLOAT_EQ (state.positionX, 0.25f);
    EXPECT_FLOAT_EQ (state.positionY, 0.75f);
    EXPECT_FLOAT_EQ (state.gravityPointX, 0.2f);
    EXPECT_FLOAT_EQ (state.gravityPointY, 0.6f);
    EXPECT_FLOAT_EQ (state.inverseGravityStrength, -0.4f);

    // A value that is not finite would never leave the simulation: it changes nothing.
    performance.setPhysicsPadPosition (false, NAN, 0.5f, 0.0f, 0.0f);
    EXPECT_TRUE (pad.padPressed);
    EXPECT_EQ (pad.position, (Pair { 25.0f, 75.0f }));
}

TEST_F (SlotReadouts, ThePadAndVectorEnvelopeSourcesReadTheSoundingSlotForEveryChannelDataOfThePerformance)
{
    performance.getTracks().createChildren (0, 1, ChangeType::direct);
    auto& trackSlot = *static_cast<DynamicTrack*> (performance.getTracks().getChild (0));
    trackSlot.getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
    const ModulationSourceData& trackData = trackSlot.getTypedObject()->getChannelValues();
    const ModulationSourceData& ownData = performance.getFirstChannelValues();

    EXPECT_EQ (read (443, ownData), lanes (0.0f)) << "nothing sounds yet";

    activate (1);
    performance.setPhysicsPadPosition (true, 0.25f, 0.75f, 0.0f, 0.0f);
    performance.tickSubRate (subRate);
    // Without lag the outputs are the pressed position: x -0.5, y 0.5, r = sqrt (0.5), theta 3/4.
    for (const auto* data : { &ownData, &trackData })
    {
        EXPECT_EQ (read (443, *data), lanes (-0.5f));
        EXPECT_EQ (read (444, *data), lanes (0.5f));
        EXPECT_FLOAT_EQ (read (445, *data)[2], std::sqrt (0.5f));
        EXPECT_FLOAT_EQ (read (446, *data)[3], 0.75f);
    }

    // The vector envelope's shared run of the performance's own slot, not the other one.
    auto& pool = context.getVectorEGPool();
    pool.getSharedParams (0).outputs[2].value = lanes (0.9f);
    pool.getSharedParams (1).outputs[1].value = lanes (0.6f);
    pool.getSharedParams (1).outputs[2].value = lanes (0.3f);
    EXPECT_EQ (read (440, ownData), lanes (0.6f)) << "X- of slot 1";
    EXPECT_EQ (read (441, ownData), lanes (0.3f)) << "Y+ of slot 1";
    EXPECT_EQ (read (441, trackData), lanes (0.3f));

    performance.deactivateFromSlot();
    EXPECT_EQ (read (441, ownData), lanes (0.0f)) << "outside a slot both read nothing";
    EXPECT_EQ (read (443, ownData), lanes (0.0f));
}

TEST_F (SlotReadouts, NoteCountAndTempoFollowTheLiveValuesAndTheLatchedOnesAPeriodLater)
{
    activate (1);
    const ModulationSourceData& live = performance.getFirstChannelValues();
    const ModulationSourceData& latched = performance.getLatchedChannelValues();

    play (0x90, 60);
    play (0x90, 64);
    play (0x90, 67);
    EXPECT_FLOAT_EQ (read (2, live)[0], 0.02f) << "three keys: (3 - 1) x 0.01";
    EXPECT_EQ (read (2, latched), lanes (0.0f)) << "not latched yet";
    performance.latchChannelValues();
    EXPECT_FLOAT_EQ (read (2, latched)[0], 0.02f);
    play (0x80, 64);
    play (0x80, 67);
    EXPECT_EQ (read (2, live), lanes (0.0f)) << "one key left counts 0";

    // Tempo: log2 (tempo / 120) of the slot's clock; the latched values see the tick before.
    auto& sync = context.getMidiSyncManager();
    sync.setClockSource (MidiClockSource::internal);
    sync.selectPerformanceSlot (1, 240.0f);
    sync.processTick();
    EXPECT_FLOAT_EQ (read (1, live)[3], 1.0f);
    EXPECT_EQ (read (1, latched), lanes (0.0f));
    sync.processTick();
    EXPECT_FLOAT_EQ (read (1, latched)[0], 1.0f);
}

TEST_F (SlotReadouts, TheCurrentPerformancesSlotDrivesTheClockAtItsTempo)
{
    auto& sync = context.getMidiSyncManager();
    ASSERT_EQ (sync.getSelectedSlot(), -1);
    performance.getTempo().setValue (Value::makeInt (9000), ChangeType::direct);
    activate (1);
    EXPECT_EQ (sync.getSelectedSlot(), 1);
    EXPECT_NEAR (sync.getSlotTempo (1), 90.0, 1.0e-3);

    // Another performance took the clock; this one, selected again while it still sounds, is
    // current again without a new activation and takes the clock back.
    performance.getMachine().deactivate();
    sync.selectPerformanceSlot (0, 150.0f);
    performance.reactivateAsCurrent();
    EXPECT_EQ (sync.getSelectedSlot(), 1);
    EXPECT_NEAR (sync.getSlotTempo (1), 90.0, 1.0e-3);

    // No longer current, it leaves the clock to the one that is.
    performance.getMachine().deactivate();
    sync.selectPerformanceSlot (0, 150.0f);
    performance.tickSubRate (subRate);
    EXPECT_EQ (sync.getSelectedSlot(), 0);
    EXPECT_NEAR (sync.getSlotTempo (0), 150.0, 1.0e-3);
}
} // namespace CorvaneTest
