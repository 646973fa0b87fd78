// The sample oscillator: which key zone plays a key, the increment from the pitch, playing from
// the start cache alone, streaming the rest of a long sample, and the cases that start nothing.
#include "SampleBankBuilder.h"
#include "StepGeneratorHarness.h"
#include "WaitFor.h"

#include "Engine/StreamingManager.h"
#include "File/FileSystem.h"
#include "Object/EditTransactionFifo.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/MultiSampleKeyZoneBase.h"
#include "SampleBank/MultiSampleSetVelocityZone.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleStartCache.h"
#include "SampleBank/WaveSequenceVelocityZone.h"
#include "Engine/WaveSequencerStatePool.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VeskStep.h"
#include "Sequencing/VeskWaveSequencer.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"
#include "Voice/PcmOsc/PcmOsc.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace SampleBankTest;

namespace
{
// The increment of a sample played at its recorded speed. A ratio of 16 would be 1 << 30, which
// still fits a signed 32-bit value.
constexpr std::int32_t unitIncrement = 1 << 26;
constexpr std::int32_t longFrames = 100000;
// At two bytes a frame this is 16384 bytes of start cache.
constexpr std::int32_t longCacheFrames = 8192;

// The values index bank.multiSamples in SetUp and also go into the uuids, so both lists must keep
// the same order.
enum : std::uint32_t
{
    keys,       // 0..59 root 48 short; 64..127 root 64 long (a gap at 60..63)
    a440,       // the short sample at root 69 over every key
    broken,     // a sample whose frames run past the end of its file
    reversed,   // a reverse sample
    stereo,     // a short two-channel sample over every key
    stereoRight // the same sample, its key zone mapped to the right channel
};

// The 5 has to equal bank.index in SetUp, or no bank is found for these uuids.
Uuid multiSampleUuid (std::uint32_t index) { return ReservedUuid (0, ReservedUuid::multiSample, 5, index).toUuid(); }

/** A root with one bank on disk: a short one-shot sample of 1000 frames inside its start cache,
    a long one-shot sample of 100000 frames whose start cache holds the first 8192, and a sample
    whose file ends early; an oscillator below the root with one multisample zone. */
class PcmOscTest : public ::testing::Test
{
protected:
    // The order matters: the file system gets its folder, the bank is written there, and only then
    // is the root built, because the root is expected to know the bank as soon as it exists.
    void SetUp() override
    {
        ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.string(), false));
        BankBuilder bank;
        bank.index = 5;
        Sample shortOne;
        shortOne.source.frameCount = 1000;
        shortOne.length = 1000;
        shortOne.loopOff = true;
        // Offset in the precache file, then the first and last byte covered in the sample file.
        // 1000 mono frames of two bytes are bytes 0 to 1999, so the whole sample is in memory.
        shortOne.source.caches = { { 0, 0, 1999 } };
        shortOne.additionalStarts = { 500 };
        Sample longOne;
        longOne.source.dataOffset = 2000;
        longOne.source.frameCount = longFrames;
        longOne.length = longFrames;
        longOne.loopOff = true;
        // The previous cache takes 2000 bytes and 32 mirror bytes, so this one begins at 2032. It
        // covers 16384 bytes of the sample file, 2000 to 18383.
        longOne.source.caches = { { 2032, 2000, 2000 + 2 * longCacheFrames - 1 } };
        Sample early;
        // The file is 202000 bytes long, so only 12000 bytes, or 6000 frames, follow this offset,
        // although the sample claims 100000 frames.
        early.source.dataOffset = 190000;
        early.source.frameCount = longFrames;
        early.length = longFrames;
        early.loopOff = true;
        // The cache holds 8192 bytes, which is 4096 frames here and not longCacheFrames.
        early.source.caches = { { 2032 + 2 * longCacheFrames + 32, 190000, 190000 + 8191 } };
        Sample backwards = shortOne;
        backwards.reverse = true;
        Sample twoChannels = shortOne;
        twoChannels.source.channels = 2;
        // After the four caches above in the precache file (each with its 32 mirror bytes).
        twoChannels.source.caches = { { 2032 + 2 * (2 * longCacheFrames + 32) + 2032, 0, 3999 } };
        bank.samples = { shortOne, longOne, early, backwards, twoChannels };
        // The fields are sample index, channel, bottom key, top key and root key. A channel of 2
        // maps the key zone to the right.
        KeyZone low { 0, 0, 0, 59, 48 };
        KeyZone high { 1, 0, 64, 127, 64 };
        bank.multiSamples = { { "Keys", { low, high }, 4 },
                              { "A440", { KeyZone { 0, 0, 0, 127, 69 } }, 0 },
                              { "Broken", { KeyZone { 2, 0, 0, 127, 60 } }, 0 },
                              { "Reverse", { KeyZone { 3, 0, 0, 127, 60 } }, 0 },
                              { "Stereo", { KeyZone { 4, 0, 0, 127, 60 } }, 0 },
                              { "Stereo Right", { KeyZone { 4, 2, 0, 127, 60 } }, 0 } };
        // The long sample needs bytes 2000 to 201999, so 202000 bytes hold exactly all of it.
        bank.write (FileSystem::getInstance()->getCollectionsPath(), 202000);

        root = std::make_unique<Context>();
        ASSERT_EQ (root->getSampleBankManager()->getKeys().size(), 1u);
        osc = std::make_unique<PcmOsc>();
        root->getServer().addChild (osc.get());
        // Creates one zone at index 0, the one that zone() returns and that a zero zoneIndex
        // chooses.
        osc->getMultiSampleSet().getZones().createChildren (0, 1, ChangeType::direct);
        lane.streaming = &streaming;
        lane.editQueue = &root->getEditTransactionFifo();
        // Names the fixture as the user on whose behalf the lane holds start caches.
        lane.cacheUser = this;
        state.velocity[0] = 127;
    }

    // The oscillator hangs below the root's server, so it has to go before the root.
    void TearDown() override
    {
        osc.reset();
        root.reset();
    }

    MultiSampleSetVelocityZone& zone()
    {
        // Throws std::bad_cast once the slot's type has been changed to a wave sequence, so call
        // it only while the zone is a multisample zone.
        return dynamic_cast<MultiSampleSetVelocityZone&> (*osc->getMultiSampleSet().getZone (0));
    }

    /** Chooses the multisample and waits until its start caches are in memory. */
    void play (std::uint32_t multiSample)
    {
        // The new choice is followed by a fresh deactivate and activate, and the caches then load
        // in the background, which is why the loop below has to wait for them. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        zone().getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (multiSample)), ChangeType::direct);
        osc->deactivate();
        osc->activate (nullptr, false);
        // The reversed multisample is used only to be refused, so no loaded cache is needed.
        if (multiSample == reversed)
            return;
        // The parameter hides the method of the same name, hence the explicit this.
        auto* chosen = this->multiSample (multiSample);
        ASSERT_NE (chosen, nullptr);
        for (int i = 0; i < chosen->getNumKeyZones(); ++i)
        {
            auto* cache = chosen->getKeyZone (i)->getSample()->getDataSource()->findStartCache (0, false);
            ASSERT_NE (cache, nullptr);
            ASSERT_TRUE (CorvaneTest::waitFor ([cache] { return cache->getLoadStatus() == PoolObject::loaded; })) << i;
        }
    }

    // The bank is found through the uuid of one of its multisamples; index 0 serves for that
    // whatever index is asked for.
    MultiSampleBase* multiSample (std::uint32_t index) { return root->getSampleBankManager()->findSampleBank (multiSampleUuid (0))->getMultiSample (int (index)); }

    SampleStartCache* cacheOf (int sample)
    {
        return root->getSampleBankManager()->findSampleBank (multiSampleUuid (0))->getSample (sample)->getDataSource()->findStartCache (0, false);
    }

    // Declared first and so destroyed last, after the objects that read files from it.
    TemporaryFolder folder;
    std::unique_ptr<Context> root;
    std::unique_ptr<PcmOsc> osc;
    // Two stream buffers; a manager made with 0 has none to give.
    StreamingManager streaming { 2 };
    PcmOsc::Lane lane;
    PcmVoiceState state;
};
} // namespace

TEST_F (PcmOscTest, AKeyZoneHoldsTheKeysFromItsBottomToItsTopAndAGapHoldsNone)
{
    play (keys);
    auto& keyed = *multiSample (keys);
    struct Case
    {
        std::int32_t key;
        std::int32_t zone; // -1: none
    };
    // The keys sit on both sides of the zone borders: 59 and 64 still belong to a zone, while 60
    // and 63 are the ends of the gap.
    for (const auto& c : { Case { 0, 0 }, Case { 59, 0 }, Case { 60, -1 }, Case { 63, -1 }, Case { 64, 1 }, Case { 127, 1 }, Case { -1, -1 } })
    {
        auto* found = PcmOsc::findKeyZone (keyed, c.key);
        EXPECT_EQ (found, c.zone < 0 ? nullptr : keyed.getKeyZone (c.zone)) << c.key;
    }

    // A key in the gap starts nothing.
    EXPECT_FALSE (osc->startNote (lane, state, 61.0f, 1.0f));
    EXPECT_EQ (state.data[0], nullptr);
}

TEST_F (PcmOscTest, TheIncrementFollowsTheKeyUnlessThePitchIsFixedAndTheFrequencyOffsetIsLinearInHertz)
{
    play (keys);
    // Root 48: the root plays at the recorded speed, an octave up at twice it.
    ASSERT_TRUE (osc->startNote (lane, state, 48.0f, 1.0f));
    EXPECT_EQ (state.increment[0], unitIncrement);
    // A start sets both values, so nothing of an earlier note's increment remains.
    EXPECT_EQ (state.previousIncrement[0], unitIncrement);
    osc->releaseLane (lane, state);
    ASSERT_TRUE (osc->startNote (lane, state, 36.0f, 1.0f));
    // Twelve semitones below the root is a ratio of 2^(-12/12), one half.
    EXPECT_EQ (state.increment[0], unitIncrement / 2);

    PcmOscInitOverrides fixed;
    fixed.multiSample = multiSample (keys);
    fixed.fixedPitch = PcmOscInitOverrides::on;
    // The same key 36 gave half the increment just above, so the full value can only come from the
    // override.
    ASSERT_TRUE (osc->startStep (lane, state, 36.0f, fixed));
    EXPECT_EQ (state.increment[0], unitIncrement) << "every key at the root's pitch";

    // The pitch moves: the increment follows on the next update.
    PcmVoiceState::Lanes<float> pitch { 60.0f, 0, 0, 0 };
    // A lane reads its pitch from here when the pointer is set, in preference to the key passed to
    // startNote: 60 is 12 above root 48 and doubles the speed, while key 48 alone would give the
    // plain increment.
    state.pitch = &pitch;
    osc->releaseLane (lane, state);
    ASSERT_TRUE (osc->startNote (lane, state, 48.0f, 1.0f));
    EXPECT_EQ (state.increment[0], 2 * unitIncrement);
    // The state belongs to the fixture and would keep pointing at this test's local array. The
    // starts below also need their own key to count again.
    state.pitch = nullptr;

    // A sample pitch of 0 (root 69): +10.0 Hz adds 10/440 of the recorded speed; 0 adds nothing.
    play (a440);
    osc->releaseLane (lane, state);
    ASSERT_TRUE (osc->startNote (lane, state, 69.0f, 1.0f));
    EXPECT_EQ (state.samplePitch[0], 0);
    EXPECT_EQ (state.increment[0], unitIncrement);
    // The offset is in tenths of a hertz, so 100 means 10.0 Hz.
    lane.frequencyOffset = 100;
    // Recomputes the increment of the sounding lane without restarting it.
    osc->updateIncrement (lane, state, false);
    // 67108864 * 10 / 440 is about 1525201, giving about 68634065; the tolerance of 1 leaves room
    // for rounding.
    EXPECT_NEAR (state.increment[0], unitIncrement + unitIncrement * 10.0 / 440.0, 1.0);

    // Far above: the offset stops at +69 semitones and the ratio below 16.
    lane.frequencyOffset = 0;
    osc->releaseLane (lane, state);
    ASSERT_TRUE (osc->startNote (lane, state, 127.0f, 1.0f));
    // Key 127 is 58 semitones above the root, a ratio of about 28.5, so the limit of 16 is what
    // acts here. The result is 1073741820, four below 16 * unitIncrement.
    EXPECT_EQ (state.increment[0], 268435455 * 4);
}

TEST_F (PcmOscTest, AOneShotInsideItsStartCachePlaysFromMemoryAndEndsAtItsLastFrame)
{
    play (keys);
    // The start records this period as startTick, which advance compares with the current one.
    lane.periodCount = 40;
    ASSERT_TRUE (osc->startNote (lane, state, 48.0f, 0.5f));
    EXPECT_EQ (state.stream[0], nullptr) << "no stream needed";
    EXPECT_EQ (streaming.getActiveCount(), 0);
    std::int32_t cached = 0;
    EXPECT_EQ (state.data[0], cacheOf (0)->getData());
    EXPECT_EQ (state.data[0], state.dataSource[0]->getStartData (0, cached, false));
    // Counts to the index of the last frame, not the number of frames: 1000 - 1.
    EXPECT_EQ (state.toEnd[0], 999);
    EXPECT_EQ (state.loopLength[0], 0);
    EXPECT_EQ (state.loopPitchFactor[0], 1.0f);
    EXPECT_EQ (state.startTick[0], 40);
    EXPECT_FLOAT_EQ (state.gain1[0], 0.5f);
    EXPECT_EQ (state.gain2[0], 0.0f) << "mono";
    EXPECT_EQ (state.scrambleWord[0], 0x5A3C) << "the maker's bank is scrambled";

    // 5000 lies far beyond the end at 999, yet the answer is true because periodCount is still 40,
    // the start tick. From 41 on the end counts: 998 plays on, 999 stops.
    EXPECT_TRUE (osc->advance (lane, state, 5000)) << "the start period always plays";
    lane.periodCount = 41;
    EXPECT_TRUE (osc->advance (lane, state, 998));
    EXPECT_FALSE (osc->advance (lane, state, 999));
    EXPECT_TRUE (PcmOsc::hasEnded (state, 999, 0));
    // The position is the same as in the check before; only this mark changes the answer.
    state.waveSequence[0] = 1;
    EXPECT_FALSE (PcmOsc::hasEnded (state, 999, 0)) << "a wave sequence ends its steps itself";
}

TEST_F (PcmOscTest, ALongSampleStreamsItsRestAndTellsTheStreamWhatWasPlayedAcrossARefill)
{
    play (keys);
    auto* cache = cacheOf (1);
    // The activated oscillator may already hold the cache, so the test compares with this count
    // and not with zero.
    const auto usesBefore = cache->getUseCount();
    ASSERT_TRUE (osc->startNote (lane, state, 64.0f, 1.0f));
    auto* stream = state.stream[0];
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (state.framesCached[0], longCacheFrames);
    EXPECT_EQ (stream->getNextFrame(), longCacheFrames) << "the stream starts where the cache ends";
    EXPECT_EQ (stream->getEndFrame(), longFrames - 1);
    EXPECT_FALSE (stream->isLooping());
    // The lane's hold on the cache travels through the edit queue, so the use count changes only
    // after the queue has been processed.
    root->getEditTransactionFifo().processAll();
    EXPECT_EQ (cache->getUseCount(), usesBefore + 1) << "the start cache is held while the lane plays";

    // Returns false once no buffer needs more, which ends the loop.
    while (streaming.serviceOneBuffer())
        ;
    // The rest of the sample is 2 * (100000 - 8192) = 183616 bytes, more than the ring takes at
    // once, so it is full and a remainder stays on disk.
    ASSERT_EQ (stream->getFill(), StreamingBuffer::capacity);

    // 40000 frames past the cache: their bytes go back to the ring, which takes more from disk.
    lane.periodCount = 1;
    // The second value is the position counted from the note's start, not a step. The cached 8192
    // frames are taken off, and 40000 streamed frames of two bytes free 80000 bytes.
    EXPECT_TRUE (osc->advance (lane, state, longCacheFrames + 40000));
    EXPECT_EQ (stream->getFill(), StreamingBuffer::capacity - 80000);
    EXPECT_TRUE (stream->needsFill());
    while (streaming.serviceOneBuffer())
        ;
    // The capacity cancels out: 183616 - 80000 = 103616 bytes are loaded but not yet played.
    const std::int32_t afterRefill = StreamingBuffer::capacity - 80000 + (2 * (longFrames - longCacheFrames) - StreamingBuffer::capacity);
    EXPECT_EQ (stream->getFill(), afterRefill) << "the rest of the sample";
    // Counts what is still to be read from disk, so it is 0 although the ring holds unplayed
    // frames.
    EXPECT_EQ (stream->getFramesLeft(), 0);
    const auto filePosition = 2000 + 2 * std::int64_t (longCacheFrames + 40000);
    // The test file's byte at position p is p * 7 modulo 256. Here p is 2000 + 2 * 48192 = 98384
    // and the byte is 48, so a wrong read position or a refill at the wrong place would show.
    EXPECT_EQ (stream->getData()[stream->getReadPosition()], std::uint8_t (filePosition * 7));
    // The ring may wrap within these 99 bytes, so the index is reduced by the capacity.
    EXPECT_EQ (stream->getData()[(stream->getReadPosition() + 99) % StreamingBuffer::capacity], std::uint8_t ((filePosition + 99) * 7));

    // Later reports give back only what is new.
    EXPECT_TRUE (osc->advance (lane, state, longCacheFrames + 50000));
    // 10000 further frames give back 20000 bytes. Reporting the same position again, as next,
    // gives back none, since the stream remembers what was already counted.
    EXPECT_EQ (stream->getFill(), afterRefill - 20000);
    EXPECT_TRUE (osc->advance (lane, state, longCacheFrames + 50000));
    EXPECT_EQ (stream->getFill(), afterRefill - 20000);
    EXPECT_FALSE (osc->advance (lane, state, longFrames - 1)) << "the end of a one-shot";

    osc->releaseLane (lane, state);
    EXPECT_EQ (state.stream[0], nullptr);
    EXPECT_EQ (streaming.getActiveCount(), 0);
    // Letting go of the cache also goes through the queue; without this the count would still
    // include the lane.
    root->getEditTransactionFifo().processAll();
    EXPECT_EQ (cache->getUseCount(), usesBefore);
}

TEST_F (PcmOscTest, AStreamWhoseReadFailsEndsItsVoiceOnceThePlayedBytesAreUsedUp)
{
    play (broken);
    ASSERT_TRUE (osc->startNote (lane, state, 60.0f, 1.0f));
    auto* stream = state.stream[0];
    ASSERT_NE (stream, nullptr);
    // The call reports true because it worked on a buffer, even though the read itself failed.
    EXPECT_TRUE (streaming.serviceOneBuffer());
    EXPECT_TRUE (stream->hasFailed());

    // Leaves the start period, in which advance would answer true whatever the position.
    lane.periodCount = 1;
    EXPECT_TRUE (osc->advance (lane, state, 100)) << "still inside the start cache";
    // The cache ends after 4096 frames, so position 8202 would need streamed data, and the failed
    // stream has none.
    EXPECT_FALSE (osc->advance (lane, state, 8192 + 10)) << "past it nothing more will come";
    osc->releaseLane (lane, state);
    EXPECT_EQ (streaming.getActiveCount(), 0) << "the buffer goes back";
}

TEST_F (PcmOscTest, WhatCannotPlayStartsNothingAndLeavesTheLaneIdle)
{
    // Key 48 plays from memory alone, so the case for this manager uses key 64, whose long sample
    // cannot start without a stream.
    StreamingManager none (0);
    struct Case
    {
        const char* what;
        std::uint32_t multiSample;
        float key;
        std::uint8_t zoneIndex;
        StreamingManager* streaming;
        bool reverseOneShot;
    };
    // Only zone 0 exists, so index 3 finds none, and key 61 falls in the gap between the key
    // zones. The last case repeats a key that normally plays, so the zone's reverse setting alone
    // causes the refusal.
    for (const auto& c : { Case { "no zone", keys, 48.0f, 3, &streaming, false },
                           Case { "no key zone", keys, 61.0f, 0, &streaming, false },
                           Case { "a negative key", keys, -1.0f, 0, &streaming, false },
                           Case { "no stream to spare", keys, 64.0f, 0, &none, false },
                           Case { "a reverse sample", reversed, 60.0f, 0, &streaming, false },
                           Case { "a reverse one-shot zone", keys, 48.0f, 0, &streaming, true } })
    {
        SCOPED_TRACE (c.what);
        play (c.multiSample);
        // Written in every round, as the parameter keeps its value from one round to the next.
        zone().getReverseOneShotParameter().setValue (Value::makeInt (c.reverseOneShot ? 1 : 0), ChangeType::direct);
        lane.streaming = c.streaming;
        state.zoneIndex[0] = c.zoneIndex;
        EXPECT_FALSE (osc->startNote (lane, state, c.key, 1.0f));
        EXPECT_EQ (state.data[0], nullptr);
        EXPECT_EQ (state.stream[0], nullptr);
        EXPECT_EQ (state.dataSource[0], nullptr);
    }
    EXPECT_EQ (streaming.getActiveCount(), 0);
}

TEST_F (PcmOscTest, EachVoiceOfAChordStartsAtTheOffsetItsOwnSwitchChooses)
{
    play (keys);
    // Value 1 picks the first of the sample's additional starts, frame 500.
    zone().getAlternateStartOffsetParameter().setValue (Value::makeInt (1), ChangeType::direct);
    ASSERT_EQ (zone().getAlternateStartOffset(), 1);
    state.velocity[1] = 127;
    // A copy of the lane that differs in index and switch; both lanes write to their own places in
    // the one shared state.
    auto second = lane;
    second.index = 1;
    second.useAlternateOffset = true; // as a velocity modulation would set it for a harder note
    ASSERT_TRUE (osc->startNote (lane, state, 48.0f, 1.0f));
    ASSERT_TRUE (osc->startNote (second, state, 52.0f, 1.0f));
    EXPECT_EQ (state.startFrame[0], 0);
    EXPECT_EQ (state.startFrame[1], 500);
    // 1000 - 500 frames remain, and the index of the last one is 499.
    EXPECT_EQ (state.toEnd[1], 499);
    // The pointers count bytes, so 500 mono frames are 1000 apart.
    EXPECT_EQ (state.data[1], state.data[0] + 1000) << "the same start cache, 500 frames on";
}

TEST_F (PcmOscTest, AWaveSequenceZoneJoinsTheNotesTwoVoicesAndStartsItsFirstStep)
{
    // Changes the slot's zone into a wave sequence; from here on zone() cannot be used.
    osc->getMultiSampleSet().getZones().getSlot (0)->getTypeParameter().setValue (Value::makeInt (1), ChangeType::direct);
    auto& sequencer = dynamic_cast<WaveSequenceVelocityZone&> (*osc->getMultiSampleSet().getZone (0)).getWaveSequencer();
    auto& steps = sequencer.getSampleLane()->getStepList();
    steps.setNumChildren (1);
    auto& step = *steps.getStep (0);
    step.getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (a440)), ChangeType::direct);
    step.getTranspose().setValue (Value::makeInt (12), ChangeType::direct);
    auto* cache = cacheOf (0);
    ASSERT_NE (cache, nullptr);
    // play() is not called in this test, so the test itself holds the cache and waits for it. The
    // release at the end must name the same user.
    cache->acquire (this, 3, nullptr);
    ASSERT_TRUE (CorvaneTest::waitFor ([cache] { return cache->getLoadStatus() == PoolObject::loaded; }));

    CorvaneTest::TestVoicePatch patch;
    CorvaneTest::TestVoices voices (patch, 57);
    auto& pool = root->getWaveSequencerStatePool();
    auto& block = sequencer.takeNoteBlock (pool, 0);
    // Three voices' records point at one block, though the note runs with two; the third shows
    // what happens to a voice too many.
    for (std::size_t i = 0; i < 3; ++i)
        patch.noteRecords[i] = { &block, 0 };
    // Builds the lane of one voice and, on the side, sets that voice's velocity in the shared
    // state. The lane is made anew at each call, so changes to an earlier result are not kept.
    auto laneOf = [&] (std::int32_t index)
    {
        auto result = lane;
        result.index = index;
        result.voice = &voices.vector.getVoice (index);
        result.waveSequencerBlock = &block;
        result.waveSequencerPool = &pool;
        state.velocity[static_cast<std::size_t> (index)] = 127;
        return result;
    };

    // The first voice plays the first step, transposed by its 12 semitones: key 57 plays the
    // A440 sample at its own speed. The sequence, not the oscillator, carries the note on.
    PcmVoiceState::Lanes<float> pitch { 57.0f, 57.0f, 57.0f, 57.0f };
    state.pitch = &pitch;
    // False here does not mean silence: the lane gets its data and a gain. Callers must look at
    // waveSequence and not at the result alone.
    EXPECT_FALSE (osc->startNote (laneOf (0), state, 57.0f, 1.0f));
    EXPECT_EQ (state.waveSequence[0], 1);
    EXPECT_NE (state.data[0], nullptr);
    // The step's pitch is kept in semitones with 16 fractional bits. 57 + 12 = 69, the root of
    // this sample, hence the plain increment below.
    EXPECT_EQ (state.stepPitch[0], 12 * 65536);
    EXPECT_EQ (state.increment[0], unitIncrement);
    EXPECT_GT (state.gain1[0], 0.0f);
    EXPECT_EQ (patch.output.level[0], 1.0f);
    EXPECT_EQ (block.state, WaveSequencerBase::noteAssigned) << "waits for its second voice";

    // The second joins silent and the note runs.
    EXPECT_FALSE (osc->startNote (laneOf (1), state, 57.0f, 1.0f));
    EXPECT_NE (state.data[1], nullptr);
    // The second voice has data but no gain, so it is ready without being heard.
    EXPECT_EQ (state.gain1[1], 0.0f);
    EXPECT_EQ (patch.output.level[1], 0.0f);
    EXPECT_EQ (block.state, WaveSequencerSubRateParams::running);

    // A third voice is refused: its lane stays idle, and neither its refusal nor its end takes
    // the block from the two voices that run the note.
    EXPECT_FALSE (osc->startNote (laneOf (2), state, 57.0f, 1.0f));
    EXPECT_EQ (state.data[2], nullptr);
    // Stopping the refused voice must leave the shared block active, although its note record
    // names the same block.
    osc->stopLane (laneOf (2), state);
    ASSERT_EQ (pool.getActive (0).size(), 1u);
    EXPECT_EQ (block.state, WaveSequencerSubRateParams::running);
    EXPECT_EQ (patch.noteRecords[0].block, &block);

    // The first of the note's voices to end gives the block back, once.
    const auto freeBefore = pool.getNumFree();
    osc->stopLane (laneOf (0), state);
    EXPECT_TRUE (pool.getActive (0).empty());
    EXPECT_EQ (pool.getNumFree(), freeBefore + 1);
    // Both joined voices lose the block together, so the second one cannot give it back again.
    EXPECT_EQ (patch.noteRecords[0].block, nullptr);
    EXPECT_EQ (patch.noteRecords[1].block, nullptr);
    osc->stopLane (laneOf (2), state);
    EXPECT_EQ (pool.getNumFree(), freeBefore + 1) << "a voice that never joined frees nothing";

    // A voice without a block starts nothing.
    auto alone = laneOf (3);
    alone.waveSequencerBlock = nullptr;
    EXPECT_FALSE (osc->startNote (alone, state, 57.0f, 1.0f));
    EXPECT_EQ (state.data[3], nullptr);
    // Stopping ended the note's block; the lanes of the two voices are released separately.
    for (std::int32_t i = 0; i < 2; ++i)
        osc->releaseLane (laneOf (i), state);
    cache->release (this, true);
    state.pitch = nullptr;
}

TEST_F (PcmOscTest, AStereoSamplePlaysBothChannelsOrTheOneItsZoneOrKeyZoneChooses)
{
    struct Case
    {
        std::uint32_t multiSample;
        std::int32_t zoneChannel; // 0 "Stereo", 1 "Left", 2 "Right"
        std::int32_t channel;
        bool both;
    };
    // The last case asks for the left channel and gets the right one, because the key zone's own
    // mapping wins over the zone's choice.
    for (const auto& c : { Case { stereo, 0, 0, true }, Case { stereo, 1, 1, false }, Case { stereo, 2, 2, false },
                           Case { stereoRight, 1, 2, false } })
    {
        SCOPED_TRACE (testing::Message() << "multisample " << c.multiSample << ", zone channel " << c.zoneChannel);
        play (c.multiSample);
        zone().getChannelSelectParameter().setValue (Value::makeInt (c.zoneChannel), ChangeType::direct);
        ASSERT_TRUE (osc->startNote (lane, state, 60.0f, 0.5f));
        EXPECT_EQ (state.channel[0], c.channel);
        EXPECT_EQ (state.playBothChannels[0] != 0, c.both);
        EXPECT_EQ (state.stereo[0] != 0, c.both);
        EXPECT_FLOAT_EQ (state.gain1[0], 0.5f);
        // Even with a single channel chosen the second gain is filled, so it cannot be used to
        // tell whether both channels play; playBothChannels does that.
        EXPECT_FLOAT_EQ (state.gain2[0], 0.5f) << "the second channel's own gain, or the chosen channel's";
        osc->releaseLane (lane, state);
    }

    // A wave-sequence step's choice stands in for the zone's, and a key zone's own mapping wins
    // over it; the step's level update keeps it.
    for (const auto& c : { Case { stereo, 1, 1, false }, Case { stereo, 2, 2, false }, Case { stereo, 0, 0, true },
                           Case { stereoRight, 1, 2, false } })
    {
        SCOPED_TRACE (testing::Message() << "multisample " << c.multiSample << ", step channel " << c.zoneChannel);
        play (c.multiSample);
        // The loop above ended with the zone set to left. With 0 here, a single channel can only
        // come from the step or the key zone.
        zone().getChannelSelectParameter().setValue (Value::makeInt (0), ChangeType::direct);
        PcmOscInitOverrides step;
        step.multiSample = multiSample (c.multiSample);
        step.level = 0.5f;
        step.channel = c.zoneChannel;
        ASSERT_TRUE (osc->startStep (lane, state, 60.0f, step));
        EXPECT_EQ (state.channel[0], c.channel);
        EXPECT_EQ (state.playBothChannels[0] != 0, c.both);
        const auto started = state.gain1[0];
        osc->updateStepLevel (lane, state, 60.0f, step.multiSample, 0.25f);
        EXPECT_EQ (state.channel[0], c.channel);
        // The level falls from 0.5 to 0.25. Comparing with the started gain leaves other gain
        // factors out of the check.
        EXPECT_FLOAT_EQ (state.gain1[0], started / 2.0f);
        osc->releaseLane (lane, state);
    }
}
