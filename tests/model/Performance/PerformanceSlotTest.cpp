// A performance in an engine slot: what it writes for the engine every period, the note reset,
// the layer rotation that starts with the slot, and what it answers the sound transitions.
#include "SlottedPerformanceFixture.h"

#include "MIDI/MidiMessage.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/SoundingTrackData.h"
#include "Performance/Performance.h"

#include <gtest/gtest.h>

#include <vector>

namespace CorvaneTest
{
namespace
{
struct EngineSlotFixture : SlottedPerformanceFixture
{
    void send (const MidiMessage& m)
    {
        MidiMessageContext origin;
        origin.sourceId = 1;
        performance.receiveMidi (origin, m, 0);
    }
};
} // namespace

// A controller change shows in the live values at once, while the latched copy waits for
// preparePeriod(). Checking the latch on both sides of that call places the copying there and not
// in receiveMidi().
TEST_F (EngineSlotFixture, ThePeriodsPreparationLatchesTheLiveChannelValues)
{
    send (message (0xB0, 7, 100));
    EXPECT_EQ (performance.getFirstChannelValues().controllers[7].value, 100);
    EXPECT_NE (performance.getLatchedChannelValues().controllers[7].value, 100) << "the engine reads last period's values";

    performance.preparePeriod();
    EXPECT_EQ (performance.getLatchedChannelValues().controllers[7].value, 100);
}

// Pressure for key 60 is kept in three places: the live values, the latched values and the track's
// own. The direct transpose change must zero all three by itself, with no further preparePeriod().
TEST_F (EngineSlotFixture, MovingTheKeysOfASoundingPerformanceClearsEveryPerKeyPressure)
{
    addTracks (1);
    send (message (0x90, 60, 100));
    send (message (0xA0, 60, 90));
    // Brings the 90 into the latched values too; without it the later check for 0 there would show
    // nothing.
    performance.preparePeriod();
    ASSERT_EQ (performance.getFirstChannelValues().polyPressure[60], 90);
    ASSERT_EQ (performance.getLatchedChannelValues().polyPressure[60], 90);
    ASSERT_EQ (track (0).getChannelValues().polyPressure[60], 90);

    performance.getTranspose().setValue (Value::makeInt (2), ChangeType::direct);
    EXPECT_EQ (performance.getFirstChannelValues().polyPressure[60], 0);
    EXPECT_EQ (performance.getLatchedChannelValues().polyPressure[60], 0);
    EXPECT_EQ (track (0).getChannelValues().polyPressure[60], 0);
    EXPECT_EQ (heard (0), Notes { 60 }) << "the sounding note keeps its note-off";
    // The note-off still carries key 60 although the transpose is now 2, so it has to be matched
    // to the key that started the note.
    send (message (0x80, 60, 0));
    EXPECT_EQ (heard (0), Notes {});
}

TEST_F (EngineSlotFixture, TheLayerRotationTakesTurnsOnceTheSlotStartedItAndOffEveryTrackHearsTheNote)
{
    addTracks (2);
    auto& rotation = performance.getLayerRotate();
    rotation.getLayersPerNote().setValue (Value::makeInt (1), ChangeType::direct);

    send (message (0x90, 60, 100));
    EXPECT_EQ (heard (0), Notes { 60 });
    EXPECT_EQ (heard (1), Notes { 60 }) << "the rotation is off";

    // Note 60 is still held on both tracks, so a note that a track takes from here on shows as the
    // last entry of its list.
    rotation.getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    send (message (0x90, 62, 100));
    send (message (0x90, 64, 100));
    const auto took62 = heard (0).size() == 2 ? 0 : 1;
    EXPECT_EQ (heard (took62).back(), 62);
    EXPECT_EQ (heard (1 - took62).back(), 64) << "the next note goes to the other track";
}

TEST_F (EngineSlotFixture, ThePerformanceHoldsWhatItsTracksSoundsHold)
{
    addTracks (2);
    // The expected cost is summed entry by entry from the tracks' own sounds, so the test needs no
    // fixed cost figure.
    CostVector expected {};
    std::int32_t trackSlots = 0;
    for (std::int32_t i = 0; i < 2; ++i)
    {
        auto* sound = track (i).getCurrentSoundingData();
        ASSERT_NE (sound, nullptr);
        for (std::size_t k = 0; k < expected.size(); ++k)
            expected[k] += sound->getHeldCost()[k];
        trackSlots += sound->getNumHeldTrackSlots();
    }
    ASSERT_EQ (trackSlots, 2) << "each sounding track holds a mixer slot";

    auto& machine = performance.getMachine();
    EXPECT_EQ (machine.getNumHeldTrackSlots(), 2);
    EXPECT_EQ (machine.getHeldCost(), expected);
    EXPECT_EQ (machine.getNumHeldPatchSlots(), 0);
}
} // namespace CorvaneTest
