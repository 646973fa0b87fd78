/*
 * Takes a performance and its parts through their stored protobuf form and checks what a read
 * restores, resets or leaves alone. The usual path is to set parameters, write them to bytes,
 * parse those into the message, sometimes edit fields there, and read the result into an object.
 * The later tests look at what a read does to things that hang on the performance: the rows of the
 * modulation matrix and the sound of a running track. Such a sound needs two steps in order, a
 * tick that requests it and the edit-transaction fifo that carries the request out.
 */
#include "LiveTree.h"

#include "../Mixer/SoundingFixture.h"
#include "Modulation/CommonFxLfo/CommonFxLfo.h"
#include "Modulation/ModulationMatrix.h"
#include "Performance/Performance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
// Keeps the child order, so comparing the result with a list checks the order as well as the
// names.
std::vector<std::string> childNames (const Object& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());
    return names;
}

// Writes the performance and parses the bytes again, which gives the tests a message whose fields
// they can check or alter before it is read back. A failure is recorded but does not stop the
// test, as googletest's ASSERT macros need a function that returns void.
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
    // Declared before the performance, which is built with it and so must be destroyed first.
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
    // A newly built LFO starts at base note 12, whereas recallDefaults() at the end of the test
    // sets 6; the two defaults differ.
    EXPECT_EQ (lfo.getBaseNote().getStoredInt(), 12);

    struct Case
    {
        std::int32_t sync;
        bool frequency, bpm, baseNote, times;
    };
    // Off leaves the LFO its own frequency, the system tempo needs Base Note and Times, and the
    // own tempo needs the BPM as well.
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

    // The loop has left the sync at ownTempo, its last case, which the copy below is expected to
    // read back.
    lfo.getBpm().setValue (Value::makeInt (12000), 2);
    lfo.getBaseNote().setValue (Value::makeInt (9), 2);
    lfo.getTimes().setValue (Value::makeInt (4), 2);
    std::string bytes;
    ASSERT_TRUE (lfo.writeToBuffer (bytes));
    ZubiProtocolMessage::CommonFxLfo stored;
    ASSERT_TRUE (stored.ParseFromString (bytes));
    // BPM is kept as an integer in hundredths and stored as a float: 12000 / 100 = 120.0.
    EXPECT_FLOAT_EQ (stored.lfo_bpm().value(), 120.0f);

    // The copy has index 0 while the LFO that was written had 1, so the values must come across
    // whatever the index.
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

TEST_F (StorageFixture, EffectLfosVectorEnvelopePhysicsPadAndArpeggiatorComeBackFromTheStoredForm)
{
    auto* group = performance.getChildByName ("Common Effect LFO");
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (childNames (*group), (std::vector<std::string> { "0", "1" }));
    EXPECT_EQ (performance.getCommonFxLfo (1).getIndex(), 1);
    EXPECT_EQ (performance.getChildByName ("Vector EG"), &performance.getVectorEG());
    EXPECT_EQ (performance.getChildByName ("Orrery Physics"), &performance.getOrreryPhysics());
    EXPECT_EQ (performance.getChildByName ("Arpeggiator"), &performance.getArpeggiator());

    auto& lfo = performance.getCommonFxLfo (0);
    lfo.getTempoSync().setValue (Value::makeInt (CommonFxLfo::ownTempo), 2);
    lfo.getBpm().setValue (Value::makeInt (12000), 2);
    lfo.getResetTriggerThreshold().setValue (Value::makeInt (80), 2);
    performance.getCommonFxLfo (1).getFrequency().setValue (Value::makeInt (2500), 2);

    auto stored = storedFormOf (performance);
    ASSERT_EQ (stored.common_fx_lfo_size(), 2);
    EXPECT_FLOAT_EQ (stored.common_fx_lfo (0).lfo_bpm().value(), 120.0f);
    EXPECT_EQ (stored.common_fx_lfo (0).lfo_sync().value(), 2);
    // These fields are set straight in the message. Reading it into the copy and writing the copy
    // again must bring them back, which tests them without going through the parameters.
    stored.mutable_vector_eg()->mutable_loop_type()->set_value (2);
    stored.mutable_orrery_physics()->mutable_remove_walls()->set_value (true);
    stored.mutable_arpeggiator()->mutable_arpeggiator_standard();

    Performance copy ("Copy", product);
    ASSERT_TRUE (copy.readFromBuffer (stored.SerializeAsString()));
    auto& read = copy.getCommonFxLfo (0);
    EXPECT_EQ (read.getTempoSync().getStoredInt(), CommonFxLfo::ownTempo);
    EXPECT_TRUE (read.getBpm().isEnabled());
    EXPECT_EQ (read.getBpm().getStoredInt(), 12000);
    EXPECT_EQ (read.getResetTriggerThreshold().getStoredInt(), 80);
    EXPECT_EQ (copy.getCommonFxLfo (1).getFrequency().getStoredInt(), 2500);

    const auto again = storedFormOf (copy);
    EXPECT_EQ (again.vector_eg().loop_type().value(), 2);
    EXPECT_TRUE (again.orrery_physics().remove_walls().value());
    EXPECT_TRUE (again.arpeggiator().has_arpeggiator_standard());

    // One LFO entry: LFO "1" is reset to its defaults. No vector envelope or physics pad: both
    // stay as they are. No arpeggiator: its empty default.
    stored.mutable_common_fx_lfo()->DeleteSubrange (1, 1);
    stored.clear_vector_eg();
    stored.clear_orrery_physics();
    stored.clear_arpeggiator();
    // Moves the source off 0, so that finding 0 after the read shows that the missing entry reset
    // it; the frequency likewise has to go from 2500 back to 700.
    copy.getCommonFxLfo (1).getResetTriggerSource().setValue (Value::makeInt (1), 2);
    ASSERT_TRUE (copy.readFromBuffer (stored.SerializeAsString()));
    auto& reset = copy.getCommonFxLfo (1);
    EXPECT_EQ (reset.getFrequency().getStoredInt(), 700);
    EXPECT_EQ (reset.getBaseNote().getStoredInt(), 6) << "recalled defaults use 1/16";
    EXPECT_EQ (reset.getResetTriggerSource().getSourceId(), 0);
    const auto kept = storedFormOf (copy);
    EXPECT_EQ (kept.vector_eg().loop_type().value(), 2);
    EXPECT_TRUE (kept.orrery_physics().remove_walls().value());
    EXPECT_FALSE (kept.arpeggiator().has_arpeggiator_standard());
}

TEST_F (StorageFixture, AReadRebuildsTheMatrixWithOneRowPerRoutingOfTheStoredForm)
{
    auto& matrix = performance.getModulationMatrix();
    auto& tempo = performance.getTempo();
    auto& hold = performance.getHold();
    auto& scale = performance.getScale();
    auto& threshold = performance.getCommonFxLfo (0).getResetTriggerThreshold();
    // Hold gets its routing before Tempo, so the order of the rows after the read, Tempo before
    // Hold, can't come from the order of creation.
    hold.createChildren (0, 1, ChangeType::direct);
    tempo.createChildren (0, 1, ChangeType::direct);
    scale.createChildren (0, 1, ChangeType::direct);
    ASSERT_EQ (matrix.getNumChildren(), 3);

    // Stored: Tempo and Hold keep theirs, "Scale" has none, the first effect LFO's threshold
    // gains one.
    auto stored = storedFormOf (performance);
    stored.mutable_scale_selection()->clear_modulation_list();
    *stored.mutable_common_fx_lfo (0)->mutable_reset_threshold_unsigned_percent()->mutable_modulation_list() = stored.tempo().modulation_list();
    ASSERT_TRUE (performance.readFromBuffer (stored.SerializeAsString()));

    // Gives null for a missing row, so a wrong matrix fails a comparison and doesn't crash the
    // test.
    const auto rowOf = [&] (std::int32_t index) {
        auto* row = matrix.getRow (index);
        return row != nullptr ? row->getModulation() : nullptr;
    };
    ASSERT_EQ (matrix.getNumChildren(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ (std::string (matrix.getChild (i)->getName()), std::to_string (i));
    // In the performance's order, whether read anew or in place.
    ASSERT_EQ (threshold.getNumChildren(), 1);
    EXPECT_EQ (rowOf (0), threshold.getRouting (0));
    EXPECT_EQ (rowOf (1), tempo.getRouting (0));
    EXPECT_EQ (rowOf (2), hold.getRouting (0));
    EXPECT_EQ (scale.getNumChildren(), 0);

    // A routing deleted after the read takes its row with it, and the rows are renamed.
    tempo.deleteChildren (0, 1, ChangeType::direct);
    // Row 1 was Tempo's; Hold's row moves up from 2 to 1 and takes that number as its name.
    ASSERT_EQ (matrix.getNumChildren(), 2);
    EXPECT_EQ (std::string (matrix.getChild (1)->getName()), "1");
    EXPECT_EQ (rowOf (1), hold.getRouting (0));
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
        // The tick asks for the sound and processAll() then carries the request out, so both are
        // needed before a test finds the track active.
        track().tickTrack();
        product.getEditTransactionFifo().processAll();
    }
    DynamicTrack& track() { return *static_cast<DynamicTrack*> (performance.getTracks().getChild (0)); }

    // Members are destroyed before base classes, so the performance goes while the shares its
    // track sounds on still exist.
    TestProductContext product;
    Performance performance { "Performance", product };
};
} // namespace

TEST_F (SoundingPerformance, ReadingTakesTheEngineSideOfEveryTrackAwayFirst)
{
    // Makes sure that there is a sound and a used slot to take away; otherwise the checks after
    // the read would pass without proving anything.
    ASSERT_EQ (track().getActivationState(), DelayedActivationBase::active);
    ASSERT_NE (track().getTypedObject()->getCurrentSoundingData(), nullptr);
    ASSERT_EQ (slots.getNumUsed(), 1);

    // The same track type is read back, so the track itself stays; its sound does not.
    const auto stored = storedFormOf (performance);
    ASSERT_TRUE (performance.readFromBuffer (stored.SerializeAsString()));
    EXPECT_EQ (&track(), performance.getTracks().getChild (0));
    // No processAll() runs between the read and these checks, so the read itself has to deactivate
    // the track and give its slot back.
    EXPECT_EQ (track().getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (track().getTypedObject()->getCurrentSoundingData(), nullptr);
    EXPECT_EQ (slots.getNumUsed(), 0);

    // The next tick asks for a sound again.
    track().tickTrack();
    EXPECT_EQ (track().getRequest(), DynamicTrack::activationRequested);
    product.getEditTransactionFifo().processAll();
    EXPECT_EQ (track().getActivationState(), DelayedActivationBase::active);
}
} // namespace CorvaneTest
