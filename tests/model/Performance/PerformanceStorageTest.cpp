#include "LiveTree.h"

#include "../Mixer/SoundingFixture.h"
#include "Modulation/CommonFxLfo/CommonFxLfo.h"
#include "Performance/Performance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
std::vector<std::string> childNames (const Object& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());
    return names;
}

ZubiProtocolMessage::Performance storedFormOf (Performance& performance)
{
    std::string bytes;
    EXPECT_TRUE (performance.writeToBuffer (bytes));
    ZubiProtocolMessage::Performance stored;
    EXPECT_TRUE (stored.ParseFromString (bytes));
    return stored;
}

struct StorageFixture : ::testing::Test
{
    TestProductContext product;
    Performance performance { "Performance", product };
};
} // namespace

TEST_F (StorageFixture, EffectLfosListTheirSettingsEnableThoseTheirSyncUsesAndKeepTheirStoredForm)
{
    CommonFxLfo lfo (1, &performance);
    EXPECT_EQ (lfo.getName(), std::string ("1"));
    EXPECT_EQ (childNames (lfo), (std::vector<std::string> { "Frequency", "Tempo Sync", "BPM", "Base Note", "Times", "Reset Trigger Source",
                                                              "Reset Trigger Threshold" }));
    EXPECT_EQ (lfo.getFrequency().getStoredInt(), 700);
    EXPECT_EQ (lfo.getBaseNote().getStoredInt(), 12);

    struct Case
    {
        std::int32_t sync;
        bool frequency, bpm, baseNote, times;
    };
    const Case cases[] = {
        { CommonFxLfo::off, true, false, false, false },
        { CommonFxLfo::systemTempo, false, false, true, true },
        { CommonFxLfo::ownTempo, false, true, true, true },
    };
    for (const auto& c : cases)
    {
        lfo.getTempoSync().setValue (Value::makeInt (c.sync), 2);
        EXPECT_EQ (lfo.getFrequency().isEnabled(), c.frequency) << "sync " << c.sync;
        EXPECT_EQ (lfo.getBpm().isEnabled(), c.bpm) << "sync " << c.sync;
        EXPECT_EQ (lfo.getBaseNote().isEnabled(), c.baseNote) << "sync " << c.sync;
        EXPECT_EQ (lfo.getTimes().isEnabled(), c.times) << "sync " << c.sync;
    }

    lfo.getBpm().setValue (Value::makeInt (12000), 2);
    lfo.getBaseNote().setValue (Value::makeInt (9), 2);
    lfo.getTimes().setValue (Value::makeInt (4), 2);
    std::string bytes;
    ASSERT_TRUE (lfo.writeToBuffer (bytes));
    ZubiProtocolMessage::CommonFxLfo stored;
    ASSERT_TRUE (stored.ParseFromString (bytes));
    EXPECT_FLOAT_EQ (stored.lfo_bpm().value(), 120.0f);

    CommonFxLfo copy (0, &performance);
    ASSERT_TRUE (copy.readFromBuffer (bytes));
    EXPECT_EQ (copy.getTempoSync().getStoredInt(), CommonFxLfo::ownTempo);
    EXPECT_TRUE (copy.getBpm().isEnabled());
    EXPECT_EQ (copy.getBpm().getStoredInt(), 12000);
    EXPECT_EQ (copy.getBaseNote().getStoredInt(), 9);
    EXPECT_EQ (copy.getTimes().getStoredInt(), 4);

    copy.recallDefaults();
    EXPECT_EQ (copy.getBaseNote().getStoredInt(), 6) << "recalled defaults use 1/16";
    EXPECT_EQ (copy.getTempoSync().getStoredInt(), CommonFxLfo::off);
}

namespace
{
// A performance with one audio track that sounds on the test's shares; the test runs the engine
// and edit-transaction sides itself.
struct SoundingPerformance : ::testing::Test, SoundingShares
{
    SoundingPerformance() : SoundingShares (18)
    {
        product.getSynchronousCallQueue().shutdown();
        performance.getTracks().setNumChildren (1);
        track().getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 2);
        track().setMixerServices (&services, 0);
        track().tickTrack();
        product.getEditTransactionFifo().processAll();
    }
    DynamicTrack& track() { return *static_cast<DynamicTrack*> (performance.getTracks().getChild (0)); }

    TestProductContext product;
    Performance performance { "Performance", product };
};
} // namespace

TEST_F (SoundingPerformance, ReadingTakesTheEngineSideOfEveryTrackAwayFirst)
{
    ASSERT_EQ (track().getActivationState(), DelayedActivationBase::active);
    ASSERT_NE (track().getTypedObject()->getCurrentSoundingData(), nullptr);
    ASSERT_EQ (slots.numUsed, 1);

    // The same track type is read back, so the track itself stays; its sound does not.
    const auto stored = storedFormOf (performance);
    ASSERT_TRUE (performance.readFromBuffer (stored.SerializeAsString()));
    EXPECT_EQ (&track(), performance.getTracks().getChild (0));
    EXPECT_EQ (track().getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (track().getTypedObject()->getCurrentSoundingData(), nullptr);
    EXPECT_EQ (slots.numUsed, 0);

    // The next tick asks for a sound again.
    track().tickTrack();
    EXPECT_EQ (track().getRequest(), DynamicTrack::activationRequested);
    product.getEditTransactionFifo().processAll();
    EXPECT_EQ (track().getActivationState(), DelayedActivationBase::active);
}
} // namespace CorvaneTest
