/*
 * Drives a general envelope and an ADSR one sub-rate step at a time on a fake voice vector and
 * checks values, stages and counters in lane 0. A test sets parameters, calls start to build the
 * parameter block and launch the lane, and then calls step or stepsTo to advance it. Since the
 * envelopes read their parameters while running, tests can also change one in the middle of a
 * segment. Times are whole steps, 750 to the second, and levels are percentages that come out as
 * fractions. The remaining tests cover the curve table, the time descriptor and message storage.
 */
#include "FakeModulationData.h"

#include "Catalogue/Modulation/EGCurveTable.h"
#include "Catalogue/Modulation/EGTimeParameterDescriptor.h"
#include "Modulation/EG/AdsrEG.h"
#include "Modulation/EG/GeneralEG.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** A general envelope and an ADSR on a voice vector; lane 0 is started by hand. */
struct Envelope : ::testing::Test
{
    // Builds the block in the fixture's single storage buffer, so a second start reuses the same
    // memory and the reference from the first must no longer be taken as a separate envelope. It
    // has to run before step, which dereferences block.
    EGSubRateParams& start (EGBase& envelope)
    {
        block = static_cast<EGSubRateParams*> (envelope.createSubRateParams (storage.bytes));
        envelope.startLane (voices, *block, 0);
        return *block;
    }
    float step (EGBase& envelope)
    {
        envelope.process (voices, *block, laneZero);
        return block->outputs[0].value[0];
    }
    // Steps until the value reaches `level`; the number of steps, or -1 within `limit`.
    int stepsTo (EGBase& envelope, float level, int limit = 5000)
    {
        // Counting starts at 1, so the result is the number of the step that produced the level.
        // The comparison is exact, which means a segment has to land precisely on its target and
        // not merely come close.
        for (int i = 1; i <= limit; ++i)
            if (step (envelope) == level)
                return i;
        return -1;
    }

    FakeVoices voices;
    GeneralEG eg { nullptr, 1, true, "EG", true, true };
    AdsrEG adsr { nullptr, 1, true, "ADSR", true };
    BlockStorage storage;
    EGSubRateParams* block = nullptr;
};
} // namespace

TEST_F (Envelope, ANewGeneralEnvelopeHasItsChildrenAndDefaults)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < eg.getNumChildren(); ++i)
        names.push_back (eg.getChild (i)->getName());
    EXPECT_EQ (names, (std::vector<std::string> { "Trigger", "Start Level", "Attack Time", "Attack Curve", "Attack Level", "Decay Time",
                                                   "Decay Curve", "Break Level", "Slope Time", "Slope Curve", "Sustain Level",
                                                   "Release Time", "Release Curve", "Release Level" }));
    // Stage numbers run 1 attack, 2 decay, 3 slope, 4 release. The release default of 38 steps is
    // about 0.05 s and the decay default of 750 steps is 1 s.
    EXPECT_EQ (eg.getTimeParameter (4).getStoredInt(), 38);
    EXPECT_EQ (eg.getTimeParameter (2).getStoredInt(), 750);
    EXPECT_EQ (eg.getCurveParameter (2).getStoredInt(), 6);

    // With the last two flags off the envelope has one child fewer than the 14 listed above.
    GeneralEG amplitude { nullptr, 1, true, "EG", false, false };
    EXPECT_EQ (amplitude.getNumChildren(), 13);
}

TEST_F (Envelope, ZeroStageTimesJumpToSustainOrStraightToRelease)
{
    set (eg.getTimeParameter (2), 0);
    set (eg.getTimeParameter (3), 0);
    set (eg.getLevelParameter (3), 40);
    auto& b = start (eg);
    // With no time to spend in the earlier stages, the lane is already in sustain at 40 % when
    // start returns, before any step has run.
    EXPECT_EQ (b.stage[0], EGSubRateParams::sustain);
    EXPECT_FLOAT_EQ (b.outputs[0].value[0], 0.4f);
    EXPECT_FLOAT_EQ (step (eg), 0.4f);

    // Marks lane 0 as released before the envelope starts, so the next start skips sustain and
    // enters release from the sustain level.
    voices.released = { -1, 0, 0, 0 };
    set (eg.getTimeParameter (4), 0);
    auto& released = start (eg);
    EXPECT_EQ (released.stage[0], EGSubRateParams::release);
    EXPECT_EQ (step (eg), 0.0f); // a zero-step release lands in one step ...
    EXPECT_FLOAT_EQ (released.outputs[0].companion[0], -0.4f); // ... with the jump in the companion
    EXPECT_EQ (released.stage[0], EGSubRateParams::done);
    EXPECT_EQ (step (eg), 0.0f);
}

TEST_F (Envelope, AZeroDecayAfterTheAttackTakesOneStepWithItsJump)
{
    set (eg.getTimeParameter (1), 10);
    set (eg.getTimeParameter (2), 0);
    set (eg.getLevelParameter (2), 30);
    start (eg);
    EXPECT_EQ (stepsTo (eg, 1.0f), 10);
    EXPECT_FLOAT_EQ (step (eg), 0.3f);
    // The companion carries the jump from the old value to the new one: 0.3 - 1.0 = -0.7. The same
    // step already moves the lane on to the slope stage.
    EXPECT_FLOAT_EQ (block->outputs[0].companion[0], -0.7f);
    EXPECT_EQ (block->stage[0], EGSubRateParams::slope);
}

TEST_F (Envelope, ATimeChangeRescalesAndALevelChangeRetargetsTheSegment)
{
    set (eg.getTimeParameter (1), 750);
    auto& b = start (eg);
    for (int i = 0; i < 300; ++i)
        step (eg);
    // Halving the time keeps the relative position: 300 of 750 steps is 40 %, which is 150 of 375.
    set (eg.getTimeParameter (1), 375);
    step (eg);
    EXPECT_EQ (b.stageLength[0], 375);
    EXPECT_EQ (b.stageCounter[0], 151); // 150 after the rescale, then this step

    const float now = b.outputs[0].value[0];
    set (eg.getLevelParameter (1), 50);
    step (eg);
    // A new target starts a fresh segment from the current value over the steps that were left,
    // 375 - 151 = 224. The step just taken is the first of them, so the phase is one 224th of the
    // full 2^31 range and 223 steps remain until 0.5.
    EXPECT_EQ (b.stageLength[0], 375 - 151);
    EXPECT_EQ (b.phase[0], 0x80000000u / 224u);
    EXPECT_FLOAT_EQ (b.startLevel[0], now);
    EXPECT_EQ (stepsTo (eg, 0.5f), 223);
}

TEST_F (Envelope, CurvesBendTheSegments)
{
    const auto& rows = EGCurveTable::rows();
    // Index 512 is the middle of the 0 to 1024 range, where a straight line would give 0.5. Higher
    // rows bend further upwards: 0.55, 0.8 and 0.97.
    EXPECT_NEAR (rows[0][512], 0.5505f, 1e-4f);
    EXPECT_NEAR (rows[4][512], 0.8f, 1e-6f);
    EXPECT_NEAR (rows[10][512], 0.9697f, 1e-4f);
    for (const auto& row : rows)
    {
        EXPECT_EQ (row[0], 0.0f);
        EXPECT_NEAR (row[1024], 1.0f, 1e-6f);
        // One entry lies beyond the end of the curve and must be exactly 1, whereas entry 1024 may
        // be off by rounding.
        EXPECT_EQ (row[1025], 1.0f);
    }
}

TEST_F (Envelope, TimeDescriptorStoresSecondsAndHasItsTaper)
{
    EGTimeParameterDescriptor release { 90.0, 11.0, 1 };
    const auto stored = release.convertValueToStorage (Value::makeInt (38));
    // Storage holds seconds: 38 / 750 = 0.050667, and converting back must return the same 38
    // steps.
    EXPECT_NEAR (stored.toFloat(), 0.050666f, 1e-6f);
    EXPECT_EQ (release.convertValueFromStorage (stored).toInt(), 38);
    // The limit of 90 seconds in steps: 90 × 750 = 67500.
    EXPECT_EQ (release.getMaxInt(), 67500);
    EXPECT_EQ (release.getModulationMinInt(), -756);
    EXPECT_EQ (release.getModulationMaxInt(), 650);
    EXPECT_EQ (release.getControlTaper()->getValueForPosition (0.25f, 1.0f, nullptr).toInt(), 75);
    // The same quarter position gives 46 here and 75 above, so the taper depends on the
    // descriptor's other two arguments.
    EXPECT_EQ (EGTimeParameterDescriptor (90.0, 90.0, 8).getControlTaper()->getValueForPosition (0.25f, 1.0f, nullptr).toInt(), 46);
}

TEST_F (Envelope, ANewAdsrAttacksDecaysHoldsAndReleases)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < adsr.getNumChildren(); ++i)
        names.push_back (adsr.getChild (i)->getName());
    EXPECT_EQ (names, (std::vector<std::string> { "Trigger", "Attack Time", "Attack Curve", "Decay Time", "Decay Curve", "Sustain Level",
                                                   "Release Time", "Release Curve" }));

    start (adsr);
    EXPECT_EQ (block->outputs[0].value[0], 0.0f);
    EXPECT_EQ (stepsTo (adsr, 1.0f), 20);
    EXPECT_EQ (stepsTo (adsr, 0.5f), 20);
    // The 100 steps show that sustain holds for as long as no release arrives; releaseVoice then
    // starts the 40-step fall to zero.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (step (adsr), 0.5f);
    adsr.releaseVoice (voices.getVoice (0), *block);
    EXPECT_EQ (stepsTo (adsr, 0.0f), 40);
    EXPECT_EQ (block->stage[0], EGSubRateParams::done);
}

TEST_F (Envelope, AnEnvelopeNotTriggeredAtNoteOnNeverSustains)
{
    set (adsr.getTrigger().getTriggerAtNoteOnParameter(), 0);
    auto& b = start (adsr);
    EXPECT_EQ (b.triggeredLanes[0], 0); // waits for its source
    // Stands in for the trigger source firing. Without it the lane stays untriggered, and the
    // attack counted below would not begin.
    adsr.onLaneTriggered (voices, b, 0);
    EXPECT_EQ (stepsTo (adsr, 1.0f), 20);
    EXPECT_EQ (stepsTo (adsr, 0.5f), 20);
    // Once the decay reaches the sustain level the lane goes straight into release, without
    // waiting for a key to be let go.
    EXPECT_EQ (b.stage[0], EGSubRateParams::release);
}

TEST_F (Envelope, StoredEnvelopesReadTheirStagesAndTrigger)
{
    set (eg.getTimeParameter (1), 75);
    set (eg.getLevelParameter (3), -20);
    ZubiProtocolMessage::EG message;
    eg.writeToMessage (message);
    // Stops the test here if stages are missing, because the lines below index into the list.
    ASSERT_EQ (message.stage_size(), 4);
    EXPECT_FLOAT_EQ (message.stage (0).time_seconds().value(), 0.1f);
    EXPECT_FLOAT_EQ (message.stage (2).level_signed_percent().value(), -20.0f);

    GeneralEG copy { nullptr, 1, true, "EG", true, true };
    *message.add_stage() = message.stage (0);
    *message.add_stage() = message.stage (0);
    // The message now has six stages. The two extra ones carry 75 steps, so a release time still
    // at 38 shows that they are ignored.
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getTimeParameter (1).getStoredInt(), 75);
    EXPECT_EQ (copy.getLevelParameter (3).getStoredInt(), -20);
    EXPECT_EQ (copy.getTimeParameter (4).getStoredInt(), 38);

    // Removes four stages from index 2 on, leaving attack and decay. Stages absent from the
    // message must be read as zero and not keep what the copy held from the previous read.
    message.mutable_stage()->DeleteSubrange (2, 4);
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getTimeParameter (2).getStoredInt(), 750);
    for (std::int32_t stage : { 3, 4 })
    {
        EXPECT_EQ (copy.getTimeParameter (stage).getStoredInt(), 0);
        EXPECT_EQ (copy.getCurveParameter (stage).getStoredInt(), 0);
        EXPECT_EQ (copy.getLevelParameter (stage).getStoredInt(), 0);
    }

    ZubiProtocolMessage::ADSR stored;
    set (adsr.getTimeParameter (1), 100);
    adsr.writeToMessage (stored);
    EXPECT_FALSE (stored.has_preset());
    stored.clear_trigger();
    AdsrEG read { nullptr, 1, true, "ADSR", true };
    // A value other than the default, so that the 50 expected below proves that a message without
    // a trigger resets the threshold instead of leaving it alone.
    set (read.getTrigger().getThresholdParameter(), 10);
    read.readFromMessage (stored);
    EXPECT_EQ (read.getTimeParameter (1).getStoredInt(), 100);
    EXPECT_EQ (read.getTrigger().getThresholdParameter().getStoredInt(), 50);
    EXPECT_TRUE (read.getTrigger().getEnableParameter().getStoredValue());
}

} // namespace CorvaneTest
