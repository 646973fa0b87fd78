/*
 * Exercises the parts of the piano voice in isolation: the noise a moving damper makes, the filter
 * curve and the amplitude envelope. The damper tests build a chain of fakes, from velocity zone
 * through multisample, key zone and sample to data source, which the oscillator walks until it can
 * fill a trigger record. One fake oscillator replaces the zone lookup instead, so that the
 * decision to trigger can be checked apart from the walk. The filter and envelope tests need no
 * samples and call the calculations directly with tables of inputs and expected results.
 */
#include "Voice/Piano/RVXFilter.h"
#include "Voice/Piano/RvxAmpEG.h"
#include "Voice/Piano/RvxDamperNoiseOsc.h"

#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/MultiSampleKeyZoneBase.h"
#include "SampleBank/MultiSampleSetVelocityZoneBase.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace CorvaneTest
{
namespace
{
using namespace Corvane;
constexpr float tolerance = 1.0e-5f;

void setInt (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

// The fixed answers come back in the expectations on the trigger record: data start 128 as its
// start, 4800 frames as its length. Changing one here means changing the matching expectation. The
// two public fields are switched between fills to reach the encoded, the stereo and the refused
// cases.
class FakeSource : public SampleDataSourceBase
{
public:
    int getHeaderSize() const override { return 64; }
    std::uint32_t getDataStart() const override { return 128; }
    std::uint32_t getNumFrames() const override { return 4800; }
    int getNumChannels() const override { return channels; }
    int getBytesPerSample() const override { return 2; }
    std::int32_t getPitchOffset() const override { return 0; }
    std::uint32_t getSampleRate() const override { return 48000; }
    bool isEncoded() const override { return encoded; }
    // Both values depend on the channel, so a mix-up of channels or of the two coefficients shows:
    // channel 0 gives 100 and -200, channel 1 gives 101 and -201.
    void getCodecCoefficients (int channel, std::int32_t& a, std::int32_t& b) const override { a = 100 + channel, b = -200 - channel; }
    // Differs from 1 so that its use can be seen: the same zone gives a gain of 0.05 for plain
    // data and 0.025 for encoded data.
    float getChannelGain (int) const override { return 0.5f; }

    int channels = 1;
    bool encoded = false;
};

// Keeps a reference to the source and does not own it, so the source must live at least as long as
// the sample.
class FakeSample : public SampleBase
{
public:
    explicit FakeSample (FakeSource& s) : source (s) {}
    bool isLinked() const override { return false; }
    SampleDataSourceBase* getDataSource() override { return &source; }
    bool isPlayable() const override { return playable; }
    int getLoopTune() const override { return 0; }
    bool isLoopOff() const override { return true; }
    bool isReverse() const override { return false; }
    bool hasGainBoost() const override { return false; }
    bool getOptionFlag() const override { return false; }
    std::uint32_t getStartFrame (int) const override { return 0; }
    // The last of FakeSource's 4800 frames, counted from 0. The two numbers belong together and
    // have to be changed together.
    int getEndFrame() const override { return 4799; }
    std::uint32_t getLoopStart() const override { return 0; }
    int getAlternateEnd() const override { return 0; }
    std::uint32_t getAlternateStart() const override { return 0; }
    void getStartState (int, int, std::int32_t& first, std::int32_t& second) const override { first = second = 0; }

    FakeSource& source;
    // Turned off to show that a trigger is refused although zone, key range and source are all in
    // order.
    bool playable = true;
};

class FakeKeyZone : public MultiSampleKeyZoneBase
{
public:
    // The sample pointer is a member of the base class, so it is assigned in the body; a derived
    // class cannot name it in its initialiser list.
    FakeKeyZone (int bottomKey, int topKey, SampleBase* played) : bottom (bottomKey), top (topKey) { sample = played; }
    int getTune() const override { return 0; }
    int getRootKey() const override { return 60; }
    int getBottomKey() const override { return bottom; }
    int getTopKey() const override { return top; }
    bool isFixedPitch() const override { return false; }
    // Read back from the record as whole numbers, 12 and -3, in places 2 and 3 of the channel's
    // values.
    void getLevelOffsets (float& first, float& second) const override { first = 12.0f, second = -3.0f; }
    int getLevelParameter (int) const override { return 0; }
    int getChannelSelect() const override { return 0; }
    bool hasLevelParameters() const override { return false; }

    int bottom, top;
};

class FakeMultiSample : public MultiSampleBase
{
public:
    std::string getName() const override { return "Damper"; }
    std::string getAuthor() const override { return ""; }
    int getNumKeyZones() const override { return static_cast<int> (zones.size()); }
    // at() throws on a bad index, and a negative one turns into a huge unsigned number that throws
    // as well. A key search that runs off either end of the list therefore fails the test instead
    // of reading stray memory.
    MultiSampleKeyZoneBase* getKeyZone (int index) override { return zones.at (static_cast<std::size_t> (index)).get(); }
    bool isPlayable() const override { return true; }
    int getTypeCode() const override { return 0; }

    // Replaces the whole list, so key zone pointers obtained earlier are dangling afterwards. The
    // ranges are stored in the order given, without sorting or a check for gaps, which lets a test
    // leave a key uncovered on purpose. The zones made here share one sample.
    void setRanges (const std::vector<std::pair<int, int>>& ranges, SampleBase* sample)
    {
        zones.clear();
        for (const auto& [bottom, top] : ranges)
            zones.push_back (std::make_unique<FakeKeyZone> (bottom, top, sample));
    }

    std::vector<std::unique_ptr<FakeKeyZone>> zones;
};

class FakeZone : public MultiSampleSetVelocityZoneBase
{
public:
    explicit FakeZone (MultiSampleBase* played) : MultiSampleSetVelocityZoneBase ("Zone"), multi (played) {}
    const char* defaultName() const override { return "Zone "; }
    MultiSampleBase* getMultiSample() const override { return multi; }

    MultiSampleBase* multi;
};

/** A damper-noise oscillator that records which set and speed it was asked for. */
class RecordingDamperNoise : public RvxDamperNoiseOsc
{
public:
    // Gives the same zone for any kind and speed, so a difference in the resulting gain can come
    // from the volumes passed in but not from the zone.
    MultiSampleSetVelocityZoneBase* findTriggerZone (std::int32_t kind, std::int32_t speed) const override
    {
        asked.emplace_back (kind, speed);
        return zone;
    }

    MultiSampleSetVelocityZoneBase* zone = nullptr;
    // Mutable because the overridden lookup is const. The test empties it before each update, so
    // its size is the number of lookups that one update made.
    mutable std::vector<std::pair<std::int32_t, std::int32_t>> asked;
};

/** One playable damper sample at key 64, in a zone of level 100. */
struct DamperSamples
{
    DamperSamples()
    {
        // Key 64 is the bottom key of the third range, right next to 63 in the second, so a search
        // that is off by one picks the wrong zone.
        multi.setRanges ({ { 0, 40 }, { 41, 63 }, { 64, 80 }, { 81, 127 } }, &sample);
        setInt (zone.getLevel(), 100);
    }

    // Each member is declared after the ones it points to, so it is built later and destroyed
    // earlier than they are. Moving the source or the multisample down would break that.
    FakeSource source;
    FakeSample sample { source };
    FakeMultiSample multi;
    FakeZone zone { &multi };
};
} // namespace

// The damper counts as down from 80. Reaching 80 from below asks for kind 1, falling below it asks
// for kind 2, and a move that stays on one side asks for nothing. The speed is the distance moved,
// so 100 to 20 gives kind 2 with speed 80.
TEST (PianoComponentsTest, DamperCrossingEightyTriggersTheSetOfItsDirection)
{
    DamperSamples samples;
    RecordingDamperNoise noise;
    noise.zone = &samples.zone;
    RvxDamperNoiseOsc::DamperState state;
    RvxDamperNoiseOsc::TriggerRecord record;

    RvxDamperNoiseOsc::initDamperState (state, 79);
    EXPECT_FALSE (state.damperDown);
    struct Case
    {
        std::int32_t from, to;
        std::int32_t kind, speed;
    };
    // 90 to 85 and 10 to 70 both move without crossing 80; the second shows that a large step
    // alone is not enough.
    for (const auto& [from, to, kind, speed] : { Case { 79, 80, 1, 1 }, Case { 100, 20, 2, 80 }, Case { 90, 85, 0, 0 }, Case { 0, 127, 1, 127 },
                                                 Case { 80, 79, 2, 1 }, Case { 10, 70, 0, 0 } })
    {
        // Puts the state at the starting value without a trigger, so that each case is independent
        // of the one before it.
        RvxDamperNoiseOsc::initDamperState (state, from);
        noise.asked.clear();
        // The last two arguments are the volumes for the two directions. They differ so that a
        // swap shows: level 100 gives 100 * 0.0005 * 2 = 0.1 for kind 1 and 0.15 for kind 2.
        const auto triggered = noise.updateDamperNoise (state, to, record, 2.0f, 3.0f);
        EXPECT_EQ (triggered, kind != 0) << from << " -> " << to;
        if (kind != 0)
        {
            // Stops the test here if there was no lookup, because the next line reads the first
            // entry.
            ASSERT_EQ (noise.asked.size(), 1u);
            EXPECT_EQ (noise.asked[0], std::make_pair (kind, speed)) << from << " -> " << to;
            EXPECT_EQ (record.kind, kind);
            EXPECT_EQ (record.speed, speed);
            EXPECT_NEAR (record.gain, 100.0f * 0.0005f * (kind == 1 ? 2.0f : 3.0f), tolerance);
        }
        else
            EXPECT_TRUE (noise.asked.empty());
        // The state has to follow the damper even when nothing was triggered, since the next
        // update compares against it.
        EXPECT_EQ (state.damperDown, to >= 80);
        EXPECT_EQ (state.lastDamperValue, to);
    }

    // Takes over a damper value of 90 silently: the state ends up as down, while the record is
    // left empty.
    RvxDamperNoiseOsc::clearDamperNoise (state, 90, record);
    EXPECT_TRUE (state.damperDown);
    EXPECT_EQ (record.kind, 0);
    EXPECT_EQ (record.source, nullptr);
}

// Calls the static fill directly, so neither damper state nor a zone lookup is involved. Speed 10
// leaves no trace in the gain checked here, which is 100 * 0.0005 * 1 = 0.05.
TEST (PianoComponentsTest, TriggerRecordTakesTheKeyZoneOf64AndRefusesWhatCannotPlay)
{
    DamperSamples samples;
    RvxDamperNoiseOsc::TriggerRecord record;
    ASSERT_TRUE (RvxDamperNoiseOsc::fillTrigger (&samples.zone, 1, 10, 1.0f, record));
    EXPECT_EQ (record.source, &samples.source);
    EXPECT_EQ (record.start, 128u);
    EXPECT_EQ (record.length, 4800u);
    EXPECT_EQ (record.numChannels, 1);
    EXPECT_FALSE (record.encoded);
    EXPECT_EQ (record.scrambleWord, 0) << "no bank, nothing scrambled";
    EXPECT_EQ (record.channelValues[0][2], 12);
    EXPECT_EQ (record.channelValues[0][3], -3);
    EXPECT_NEAR (record.gain, 0.05f, tolerance);

    // Encoded data multiplies the gain by the source's channel gain, 0.05 * 0.5 = 0.025, and two
    // channels make the second row of channel values meaningful.
    samples.source.encoded = true;
    samples.source.channels = 2;
    ASSERT_TRUE (RvxDamperNoiseOsc::fillTrigger (&samples.zone, 2, 10, 1.0f, record));
    EXPECT_NEAR (record.gain, 0.025f, tolerance) << "times the first channel's gain when encoded";
    EXPECT_EQ (record.channelValues[1][0], 101);
    EXPECT_EQ (record.channelValues[1][1], -201);

    // The key-zone search for 64: found wherever the first guess lands.
    struct Case
    {
        std::vector<std::pair<int, int>> ranges;
        int expectedBottom; // -1: none
    };
    // The lists vary in length and in where 64 lies: in a single zone, in the last of four, in a
    // zone of one key with 63 uncovered before it, in a gap between 63 and 65, and in an empty
    // list. The last two must give null.
    for (const auto& c : { Case { { { 0, 127 } }, 0 }, Case { { { 0, 10 }, { 11, 20 }, { 21, 30 }, { 31, 127 } }, 31 },
                           Case { { { 0, 62 }, { 64, 64 }, { 65, 66 }, { 67, 68 }, { 69, 127 } }, 64 },
                           Case { { { 0, 60 }, { 61, 62 }, { 63, 63 }, { 65, 127 } }, -1 }, Case { {}, -1 } })
    {
        samples.multi.setRanges (c.ranges, &samples.sample);
        // The pointer belongs to the multisample and is valid until the next setRanges, so it is
        // used up within this pass.
        auto* found = RvxDamperNoiseOsc::findKeyZone (samples.multi, 64);
        EXPECT_EQ (found != nullptr ? found->getBottomKey() : -1, c.expectedBottom) << c.ranges.size() << " zones";
    }

    // Nothing plays: no zone, a gap at 64, three channels, or unavailable data; the record is cleared.
    EXPECT_FALSE (RvxDamperNoiseOsc::fillTrigger (nullptr, 1, 10, 1.0f, record));
    // The last successful fill was for kind 2, so a 0 here shows that the refusal wiped the old
    // contents.
    EXPECT_EQ (record.kind, 0);
    samples.multi.setRanges ({ { 0, 63 }, { 65, 127 } }, &samples.sample);
    EXPECT_FALSE (RvxDamperNoiseOsc::fillTrigger (&samples.zone, 1, 10, 1.0f, record));
    // Closes the gap again, so that the three channels are the remaining reason for the refusal.
    // The channel count is put back in the same way before the sample is made unplayable.
    samples.multi.setRanges ({ { 0, 127 } }, &samples.sample);
    samples.source.channels = 3;
    EXPECT_FALSE (RvxDamperNoiseOsc::fillTrigger (&samples.zone, 1, 10, 1.0f, record));
    samples.source.channels = 1;
    samples.sample.playable = false;
    EXPECT_FALSE (RvxDamperNoiseOsc::fillTrigger (&samples.zone, 1, 10, 1.0f, record));
}

// The expected values at cutoff 100 fit 1 - x * x. With v = 0, x is 0.6 for a = 0, 0.3 for a =
// -0.5 and 0.8 for a = 0.5, which gives 0.64, 0.91 and 0.36; with v = 1 it is 1, which gives 0. At
// cutoff 50 the extremes of a still reach the ends of the range, 0 and 1.
TEST (PianoComponentsTest, FilterValueFollowsCutoffAndInput)
{
    RVXFilter filter;
    EXPECT_EQ (filter.getCutoff().getStoredInt(), 100);
    struct Case
    {
        std::int32_t cutoff;
        float v, a, expected;
    };
    for (const auto& [cutoff, v, a, expected] : { Case { 100, 1.0f, 0.0f, 0.0f }, Case { 100, 0.0f, 0.0f, 0.64f }, Case { 100, 0.0f, -0.5f, 0.91f },
                                                  Case { 100, 0.0f, 0.5f, 1.0f - 0.8f * 0.8f }, Case { 50, 0.0f, 1.0f, 0.0f },
                                                  Case { 50, 0.5f, -1.0f, 1.0f } })
    {
        setInt (filter.getCutoff(), cutoff);
        EXPECT_NEAR (filter.filterValue (nullptr, 2, v, a), expected, tolerance) << cutoff << " " << v << " " << a;
    }

    setInt (filter.getCutoff(), 100);
    // 9 lies outside the results expected above, so a lane that was left alone can be told from
    // one that was written.
    Float4 values { 9.0f, 9.0f, 9.0f, 9.0f };
    // The mask selects lanes by bit: 0b0101 is lanes 0 and 2. Lane 0 has v = 1 and gives 0, lane 2
    // has v = 0 and gives 0.64, and lanes 1 and 3 must keep their 9.
    filter.filterValue (nullptr, 0b0101, { 1.0f, 0.0f, 0.0f, 0.0f }, {}, values);
    EXPECT_NEAR (values[0], 0.0f, tolerance);
    EXPECT_EQ (values[1], 9.0f);
    EXPECT_NEAR (values[2], 0.64f, tolerance);
    EXPECT_EQ (values[3], 9.0f);

    ZubiProtocolMessage::RVXFilter message;
    // 35 differs from the default of 100, so the copy can show it only by reading it from the
    // message.
    setInt (filter.getCutoff(), 35);
    filter.writeToMessage (message);
    RVXFilter copy;
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getCutoff().getStoredInt(), 35);
}

// Runs the general envelope and the piano envelope side by side on the same inputs, because they
// differ just in the upper part of the damper's travel and in the conditions for it.
TEST (PianoComponentsTest, DamperLengthensTheRelease)
{
    GeneralAmpEGBase general (nullptr, 1);
    RvxAmpEG piano (nullptr, 1);
    EXPECT_NEAR (GeneralAmpEGBase::damperFactor (127, RvxAmpEG::pianoTopSlope), 979.29f, 0.01f);

    using Inputs = GeneralAmpEGBase::DamperInputs;
    struct Case
    {
        Inputs inputs;
        std::int32_t general, piano;
    };
    // The baseline in which the full damper scaling applies. Each further case changes one field
    // of it, so a different result can be traced to that field.
    const Inputs on { .damperHandling = true, .damperFlag = true, .damperValue = 127, .halfDamperAllowed = true, .sustainLevel = 0.0f };
    auto with = [on] (auto change) {
        auto inputs = on;
        change (inputs);
        return inputs;
    };
    // At 32 and 80 both envelopes agree, with factors of about 2.1 and 5.9. Above 80 the general
    // one adds about 1.023 a step: 47 steps to 127 give about 53.98, so 100 becomes 5397 after
    // truncation. The piano one climbs to about 979.28. Without half damper, or with a sustain
    // level above 0, the general one uses 3.2 while the piano one stays as it was.
    for (const auto& [inputs, expectedGeneral, expectedPiano] : {
             Case { on, static_cast<std::int32_t> ((5.9f + 1.0229166666666667f * 47.0f) * 100.0f), 97928 },
             Case { with ([] (Inputs& i) { i.damperValue = 0; }), 100, 100 },
             Case { with ([] (Inputs& i) { i.damperHandling = false; }), 100, 100 },
             Case { with ([] (Inputs& i) { i.damperFlag = false; }), 100, 100 },
             Case { with ([] (Inputs& i) { i.halfDamperAllowed = false; }), 320, 97928 },
             Case { with ([] (Inputs& i) { i.sustainLevel = 0.5f; }), 320, 97928 },
             // 2.1 x 100 in single precision is just below 210.
             Case { with ([] (Inputs& i) { i.damperValue = 32; }), 209, 209 },
             Case { with ([] (Inputs& i) { i.damperValue = 80; }), 590, 590 } })
    {
        // The unscaled time is 100, so a result of 100 means that the damper had no influence.
        EXPECT_EQ (general.scaleReleaseTime (inputs, 100), expectedGeneral) << inputs.damperValue;
        EXPECT_EQ (piano.scaleReleaseTime (inputs, 100), expectedPiano) << inputs.damperValue;
    }
}

TEST (PianoComponentsTest, AmpEnvelopeDefaultsOneShotsAndNoteOff)
{
    RvxAmpEG eg (nullptr, 1);
    EXPECT_STREQ (eg.getName(), "Amp EG");
    for (std::int32_t record = 1; record <= 3; ++record)
        EXPECT_EQ (eg.getLevelParameter (record).getStoredInt(), 100) << record;
    // The piano envelope answers these three questions the opposite way to the general one, which
    // is checked right after it.
    EXPECT_FALSE (eg.startsAtNoteStart());
    EXPECT_TRUE (eg.voiceScalesAttackTime());
    EXPECT_TRUE (eg.usesVoiceScaledLevels());
    GeneralAmpEGBase general (nullptr, 1);
    EXPECT_TRUE (general.startsAtNoteStart());
    EXPECT_FALSE (general.voiceScalesAttackTime());
    EXPECT_FALSE (general.usesVoiceScaledLevels());

    // With the flag set, segments 1 and 2 take fixed times and ignore the 5 passed in; segment 3,
    // or a cleared flag, hands the 5 back.
    EXPECT_EQ (RvxAmpEG::segmentTime (1, true, 5), 48);
    EXPECT_EQ (RvxAmpEG::segmentTime (2, true, 5), 817);
    EXPECT_EQ (RvxAmpEG::segmentTime (3, true, 5), 5);
    EXPECT_EQ (RvxAmpEG::segmentTime (1, false, 5), 5);
    // With the flag set, the levels are fixed at 0, 1 and 1 for segments 1 to 3, and from there
    // segment 4 goes to the level passed in.
    EXPECT_EQ (RvxAmpEG::segmentLevel (1, true, 0.7f), 0.0f);
    EXPECT_EQ (RvxAmpEG::segmentLevel (2, true, 0.7f), 1.0f);
    EXPECT_EQ (RvxAmpEG::segmentLevel (3, true, 0.7f), 1.0f);
    EXPECT_EQ (RvxAmpEG::segmentLevel (4, true, 0.7f), 0.7f);
    EXPECT_EQ (eg.startLevelForNote (nullptr, 0, 0.1f, true), 0.0f);

    // Voice-scaled levels: the start falls and the attack rises with v.
    setInt (eg.getStartLevelParameter(), 50);
    setInt (eg.getLevelParameter (1), 60);
    // The parameters are percentages, so 50 and 60 stand for 0.5 and 0.6. At v = 0.125 the start
    // drops to 0.25 and the attack climbs to 0.8; at v = 0 the start keeps its 0.5.
    EXPECT_NEAR (eg.startLevelForVoice (nullptr, 0, 0.125f), 0.25f, tolerance);
    EXPECT_NEAR (eg.attackLevelForVoice (nullptr, 0, 0.125f), 0.8f, tolerance);
    EXPECT_NEAR (eg.startLevelForVoice (nullptr, 0, 0.0f), 0.5f, tolerance);
    EXPECT_NEAR (eg.attackLevelForVoice (nullptr, 0, 1.0f), 1.0f, tolerance) << "limited to the modulation range";

    EGSubRateParams block;
    std::array<std::int32_t, 4> deadlines {};
    // All four lanes begin in the same stage, so a lane that changed, or one that wrongly did, can
    // be recognised.
    block.stage = { 4, 4, 4, 4 };
    // Three reasons to refuse, each on its own: a sustain level above 0, a hold by the owner, and
    // a held voice. A refusal must leave the lane's stage untouched.
    EXPECT_FALSE (RvxAmpEG::enterNoteOffStage (block, 0, { .sustainLevel = 0.5f }, deadlines));
    EXPECT_FALSE (RvxAmpEG::enterNoteOffStage (block, 0, { .sustainLevel = 0.0f, .ownerHold = true }, deadlines));
    EXPECT_FALSE (RvxAmpEG::enterNoteOffStage (block, 0, { .sustainLevel = 0.0f, .voiceHeld = true }, deadlines));
    EXPECT_EQ (block.stage[0], 4);
    // Accepted for lane 1: the deadline is the period counter plus the delay, 1000 + 6 = 1006, and
    // the lane's output is 0.
    EXPECT_TRUE (RvxAmpEG::enterNoteOffStage (block, 1, { .periodCounter = 1000, .delayCount = 6 }, deadlines));
    EXPECT_EQ (block.stage[1], 6);
    EXPECT_EQ (deadlines[1], 1006);
    EXPECT_EQ (block.outputs[0].value[1], 0.0f);
}
} // namespace CorvaneTest
