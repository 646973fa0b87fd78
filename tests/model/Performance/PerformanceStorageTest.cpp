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

TEST_F (StorageFixture, EffectLfosListTheirSettingsAndEnableThoseTheirSyncUses)
{
    auto* group = performance.getChildByName ("Common Effect LFO");
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (childNames (*group), (std::vector<std::string> { "0", "1" }));

    auto& lfo = performance.getCommonFxLfo (1);
    EXPECT_EQ (lfo.getIndex(), 1);
    EXPECT_EQ (childNames (lfo), (std::vector<std::string> { "Frequency", "Tempo Sync", "BPM", "Base Note", "Times", "Reset Trigger Source",
                                                              "Reset Trigger Threshold" }));
    EXPECT_EQ (lfo.getFrequency().getStoredInt(), 700);
    EXPECT_EQ (lfo.getBpm().getStoredInt(), 4000);
    EXPECT_EQ (lfo.getBaseNote().getStoredInt(), 12);
    EXPECT_EQ (lfo.getTimes().getStoredInt(), 1);
    EXPECT_EQ (lfo.getResetTriggerThreshold().getStoredInt(), 50);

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
}

TEST_F (StorageFixture, EffectLfosVectorEnvelopePhysicsPadAndArpeggiatorComeBackFromTheStoredForm)
{
    auto& lfo = performance.getCommonFxLfo (0);
    lfo.getTempoSync().setValue (Value::makeInt (CommonFxLfo::ownTempo), 2);
    lfo.getBpm().setValue (Value::makeInt (12000), 2);
    lfo.getBaseNote().setValue (Value::makeInt (9), 2);
    lfo.getTimes().setValue (Value::makeInt (4), 2);
    lfo.getResetTriggerThreshold().setValue (Value::makeInt (80), 2);
    performance.getCommonFxLfo (1).getFrequency().setValue (Value::makeInt (2500), 2);

    auto stored = storedFormOf (performance);
    ASSERT_EQ (stored.common_fx_lfo_size(), 2);
    EXPECT_FLOAT_EQ (stored.common_fx_lfo (0).lfo_bpm().value(), 120.0f);
    EXPECT_EQ (stored.common_fx_lfo (0).lfo_sync().value(), 2);
    stored.mutable_vector_eg()->set_name ("Sweep");
    stored.mutable_orrery_physics()->set_name ("Orbit");
    stored.mutable_arpeggiator()->mutable_arpeggiator_standard()->set_name ("Up");

    Performance copy ("Copy", product);
    ASSERT_TRUE (copy.readFromBuffer (stored.SerializeAsString()));
    auto& read = copy.getCommonFxLfo (0);
    EXPECT_EQ (read.getTempoSync().getStoredInt(), CommonFxLfo::ownTempo);
    EXPECT_TRUE (read.getBpm().isEnabled());
    EXPECT_EQ (read.getBpm().getStoredInt(), 12000);
    EXPECT_EQ (read.getBaseNote().getStoredInt(), 9);
    EXPECT_EQ (read.getTimes().getStoredInt(), 4);
    EXPECT_EQ (read.getResetTriggerThreshold().getStoredInt(), 80);
    EXPECT_EQ (copy.getCommonFxLfo (1).getFrequency().getStoredInt(), 2500);

    // The parts that only keep their stored form write it back unchanged.
    const auto again = storedFormOf (copy);
    EXPECT_EQ (again.vector_eg().name(), "Sweep");
    EXPECT_EQ (again.orrery_physics().name(), "Orbit");
    EXPECT_EQ (again.arpeggiator().arpeggiator_standard().name(), "Up");

    // One LFO entry: LFO "1" is reset to its defaults. No vector envelope or physics pad: both stay.
    // No arpeggiator: its empty default.
    stored.mutable_common_fx_lfo()->DeleteSubrange (1, 1);
    stored.clear_vector_eg();
    stored.clear_orrery_physics();
    stored.clear_arpeggiator();
    copy.getCommonFxLfo (1).getResetTriggerSource().setValue (Value::makeInt (1), 2);
    ASSERT_TRUE (copy.readFromBuffer (stored.SerializeAsString()));
    auto& reset = copy.getCommonFxLfo (1);
    EXPECT_EQ (reset.getFrequency().getStoredInt(), 700);
    EXPECT_EQ (reset.getBaseNote().getStoredInt(), 6) << "recalled defaults use 1/16";
    EXPECT_EQ (reset.getResetTriggerSource().getSourceId(), 0);
    const auto kept = storedFormOf (copy);
    EXPECT_EQ (kept.vector_eg().name(), "Sweep");
    EXPECT_EQ (kept.orrery_physics().name(), "Orbit");
    EXPECT_FALSE (kept.arpeggiator().has_arpeggiator_standard());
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
