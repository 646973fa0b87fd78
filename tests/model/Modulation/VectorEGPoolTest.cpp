/*
 * Drives a pool of vector envelope runs with hand-made MIDI events and ticks, and checks which run
 * a voice gets and when that run is released or freed. The fixture joins a fake performance, whose
 * pedal and key state the tests set directly, to a pool and a growing list of voices. A note-on
 * takes a run, a voice then chooses a run and attaches to it, and ticks write through the voice's
 * pointers into its own output rows. Releases are observed through an envelope that counts them by
 * note. The fake's state has to be set before the event or tick that is meant to see it.
 */
#include "AllocationCounter.h"

#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Modulation/VectorEGPool/VectorEGPerformance.h"
#include "Modulation/VectorEGPool/VectorEGPool.h"
#include "Sequencing/VectorEGLane.h"
#include "Voice/SoundingVoiceVector.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

namespace CorvaneTest
{
using namespace Corvane;

namespace
{
/** A vector envelope that counts the releases of each note. */
class CountingVectorEG : public ClassicVectorEG
{
public:
    void release (const ModulationSourceData& data, RhythmicStepGeneratorSubRateParams& params, std::int32_t lane) override
    {
        // Counted by the note of lane 0, then passed on so the real release still happens. A
        // release of the shared run shows up under note 0.
        ++releases[data.getNoteNumbers()[0]];
        ClassicVectorEG::release (data, params, lane);
    }
    std::map<std::int32_t, int> releases;
};

/** A performance as the pool sees it, with settable channel state. */
class FakePerformance : public VectorEGPerformance
{
public:
    explicit FakePerformance (std::int32_t slotIndex = 0) : slot (slotIndex) {}

    ClassicVectorEG& getVectorEG() override { return envelope; }
    const ModulationSourceData& getChannelData() const override { return channel; }
    std::int32_t getEngineSlot() const override { return slot; }
    std::int32_t getDamperValue() const override { return damper; }
    std::int32_t getSostenutoValue() const override { return sostenuto; }
    bool isKeyDown (std::int32_t note) const override { return keys.count (note) != 0; }
    // Either any key or the damper keeps the gate open; the damper counts as down from 64, so 63
    // is up.
    bool isGateOrDamperDown() const override { return ! keys.empty() || damper >= 64; }
    bool hasHeldBackEvents() const override { return heldBack; }
    std::int32_t getTransitionState() const override { return transition; }

    CountingVectorEG envelope;
    SoundingVoiceVector channel;
    std::int32_t slot, damper = 0, sostenuto = 0, transition = 1;
    std::set<std::int32_t> keys;
    bool heldBack = false;
};

// The record points into this same object, so a Voice must stay at its address for as long as the
// pool may write to it.
struct Voice
{
    VectorEGVoice record;
    VectorEGVoice::Rows outputs {}, volumes {};
    explicit Voice (std::int32_t lane = 0)
    {
        record.lane = lane;
        record.outputs = &outputs;
        record.cornerVolumes = &volumes;
    }
};

struct Pool : ::testing::Test
{
    void noteOn (std::uint8_t note) { pool.handleMidi (performance, 0x90, note, 100); }
    void noteOff (std::uint8_t note) { pool.handleMidi (performance, 0x80, note, 30); }
    void damper (std::uint8_t value)
    {
        // The fake's value changes before the event goes out, so that the pool finds the new pedal
        // position when it asks the performance while handling the event.
        performance.damper = value;
        pool.handleMidi (performance, 0xb0, 64, value);
    }
    void sostenuto (std::uint8_t value)
    {
        performance.sostenuto = value;
        pool.handleMidi (performance, 0xb0, 66, value);
    }
    // A voice of the latest note, started.
    Voice& startVoice (bool sharedOnly = false)
    {
        // Lanes cycle through 0 to 3 in order of creation: the size is read before the new voice
        // is added, so the fifth voice gets lane 0 again.
        auto& voice = voices.emplace_back (static_cast<std::int32_t> (voices.size() & 3));
        // Choosing fills in the record's run, and attaching then enters the voice in that run, so
        // the order matters.
        pool.chooseRun (performance, sharedOnly, voice.record);
        voice.record.state = 3;
        pool.attach (voice.record);
        return voice;
    }
    int releasesOf (std::int32_t note) { return performance.envelope.releases[note]; }

    FakePerformance performance;
    VectorEGPool pool { 8, 16 };
    // A deque keeps references to its elements valid when it grows at the end, which both the
    // returned Voice references and the pointers inside the records depend on.
    std::deque<Voice> voices;
};
} // namespace

TEST_F (Pool, ANoteOffBeforeAnyVoiceFreesTheRunAtOnce)
{
    noteOn (60);
    EXPECT_EQ (pool.getNumActive(), 1);
    noteOff (60);
    EXPECT_EQ (pool.getNumActive(), 0);
    // The run was freed without the envelope ever being released, because no voice was there to
    // hear a release.
    EXPECT_EQ (releasesOf (60), 0);

    // With a voice the run is released and stays until its last voice ends.
    noteOn (61);
    auto& voice = startVoice();
    EXPECT_EQ (voice.record.run, &pool.getNoteRun (0));
    EXPECT_TRUE (pool.isInUse (0));
    noteOff (61);
    EXPECT_EQ (releasesOf (61), 1);
    EXPECT_EQ (pool.getNumActive(), 1);
    pool.detach (voice.record);
    EXPECT_EQ (pool.getNumActive(), 0);
}

TEST_F (Pool, TheDamperHoldsReleasesUntilItGoesUpExceptSostenutoNotes)
{
    damper (100);
    noteOn (60);
    startVoice();
    noteOn (62);
    startVoice();
    // Only 62 counts as a held key when sostenuto goes down, yet 60 must be held as well because
    // the damper is down at that moment.
    performance.keys = { 62 };
    sostenuto (127); // with the damper down every note is held
    noteOff (60);
    noteOff (62);
    EXPECT_EQ (releasesOf (60), 0);
    EXPECT_EQ (releasesOf (62), 0);
    // Lifting the damper releases neither note, as sostenuto has taken over both; each gets its
    // single release when that pedal goes up too.
    damper (0);
    EXPECT_EQ (releasesOf (60), 0);
    EXPECT_EQ (releasesOf (62), 0);
    sostenuto (0);
    EXPECT_EQ (releasesOf (60), 1);
    EXPECT_EQ (releasesOf (62), 1);
}

TEST_F (Pool, SostenutoWithTheDamperUpHoldsExactlyTheKeysDown)
{
    noteOn (60);
    startVoice();
    noteOn (64);
    startVoice();
    // Which notes sostenuto holds is settled when the pedal goes down. Note 64 is sounding but its
    // key is not in the set, so its note-off releases it at once.
    performance.keys = { 60 };
    sostenuto (127);
    noteOff (60);
    noteOff (64);
    EXPECT_EQ (releasesOf (60), 0);
    EXPECT_EQ (releasesOf (64), 1);
    sostenuto (0);
    EXPECT_EQ (releasesOf (60), 1);
}

TEST_F (Pool, MonophonicAndArpeggiatedVoicesShareTheSharedRun)
{
    // No note has come in yet, so there is no note run to choose and the voice ends up on the
    // shared one.
    auto& first = startVoice();
    EXPECT_EQ (first.record.run, &pool.getSharedRun (0));
    noteOn (60);
    auto& mono = startVoice (true);
    EXPECT_EQ (mono.record.run, &pool.getSharedRun (0));
    auto& poly = startVoice();
    EXPECT_EQ (poly.record.run, &pool.getNoteRun (0));
    // A second voice of the same note joins the existing run instead of taking another, which
    // gives that run two voices.
    auto& second = startVoice();
    EXPECT_EQ (second.record.run, &pool.getNoteRun (0));
    EXPECT_EQ (pool.getNoteRun (0).voices.size(), 2u);
}

TEST_F (Pool, AFullPoolReusesTheOldestReleasedRunAndNeverAllocatesAtATick)
{
    // Notes 40 to 47 fill the eight runs in order, so note n sits on run n - 40: note 42 on run 2
    // and note 45 on run 5.
    for (std::uint8_t note = 40; note < 48; ++note)
    {
        noteOn (note);
        startVoice();
    }
    ASSERT_EQ (pool.getNumActive(), pool.getCapacity());
    noteOff (42);
    noteOff (45);

    auto& voice = voices.emplace_back (1);
    // Creating the map entry now keeps the release count of note 50 from allocating inside the
    // measured block. The voice is added beforehand for the same reason.
    performance.envelope.releases[50] = 0;
    {
        AllocationCounter counter;
        for (int i = 0; i < 100; ++i)
            pool.tick (performance);
        noteOn (50);
        pool.chooseRun (performance, false, voice.record);
        voice.record.state = 3;
        pool.attach (voice.record);
        pool.tick (performance);
        noteOff (50);
        EXPECT_EQ (counter.getCount(), 0);
    }
    EXPECT_EQ (releasesOf (50), 1);

    // The run of note 42 was released first: the new note plays on it.
    EXPECT_EQ (voice.record.run, &pool.getNoteRun (2));
    EXPECT_EQ (pool.getNoteRun (2).note, 50);
    EXPECT_EQ (pool.getCapacity(), 8);

    // Nothing released: the note's voices fall back to the shared run.
    for (std::uint8_t note = 51; note < 53; ++note)
    {
        // Two released runs remain, those of notes 45 and 50. Notes 51 and 52 use them up, so note
        // 60 finds none to take over.
        noteOn (note);
        startVoice();
    }
    noteOn (60);
    EXPECT_EQ (startVoice().record.run, &pool.getSharedRun (0));
}

TEST_F (Pool, CornerVolumesFollowTheRunsOwnPerformancesVolumeMode)
{
    FakePerformance other (1);
    other.envelope.getVolumeMode().setValue (Value::makeInt (ClassicVectorEG::smooth), ChangeType::direct);
    noteOn (60);
    auto& loud = startVoice();
    pool.handleMidi (other, 0x90, 61, 90);
    auto& smooth = voices.emplace_back (1);
    pool.chooseRun (other, false, smooth.record);
    smooth.record.state = 3;
    pool.attach (smooth.record);

    // Ticking the first performance again after the other one shows that its tick leaves the
    // other's volumes alone.
    pool.tick (performance);
    pool.tick (other);
    pool.tick (performance);
    // Both envelopes rest in the centre.
    EXPECT_NEAR (loud.volumes[0][0], 0.7071f, 1.0e-3f);
    // In smooth mode the four corners share the centre equally, 0.25 each. The voice sits in lane
    // 1, hence the second index.
    EXPECT_NEAR (smooth.volumes[0][1], 0.25f, 1.0e-6f);
    EXPECT_NEAR (smooth.volumes[3][1], 0.25f, 1.0e-6f);
}

TEST_F (Pool, HeldBackEventsDelayTheSharedRunsRelease)
{
    performance.keys = { 60 };
    // This tick lets the pool see the gate open; no MIDI event is sent in this test, so the later
    // closing is noticed by ticks alone.
    pool.tick (performance);
    performance.keys.clear();
    performance.heldBack = true;
    pool.tick (performance);
    EXPECT_EQ (releasesOf (0), 0);
    pool.tick (performance);
    EXPECT_EQ (releasesOf (0), 0);
    performance.heldBack = false;
    pool.tick (performance);
    EXPECT_EQ (releasesOf (0), 1);
    // The gate is still closed, but the release belongs to the change from open to closed and must
    // not repeat on further ticks.
    pool.tick (performance);
    EXPECT_EQ (releasesOf (0), 1);
}

TEST_F (Pool, ReleaseAllReturnsEveryRunOfThePerformance)
{
    noteOn (60);
    auto& voice = startVoice();
    noteOn (61);
    startVoice();
    pool.releaseAll (performance);
    EXPECT_EQ (pool.getNumActive(), 0);
    // The voice's own pointer is cleared too, so it cannot go on using a run that has returned to
    // the pool. No release is counted: the runs are dropped, not faded.
    EXPECT_EQ (voice.record.run, nullptr);
    EXPECT_EQ (releasesOf (60), 0);
}

TEST_F (Pool, AReleasedNoteRunLeavesItsEndlessLoopAndGlidesToTheLastPoint)
{
    auto& envelope = performance.envelope;
    envelope.getLoopRepeatCount().setValue (Value::makeInt (127), ChangeType::direct);
    auto* lane = dynamic_cast<VectorEGLane*> (envelope.findLaneOfType (RhythmicStepGeneratorLaneType::vectorEG));
    ASSERT_NE (lane, nullptr);
    // Only the last point gets X at its far end, so an output of 0 proves the loop never reached
    // it and 1 proves the glide did.
    lane->getStepList().getStep (4)->getX().setValue (Value::makeInt (127), ChangeType::direct);

    noteOn (60);
    auto& voice = startVoice();
    auto& params = pool.getNoteParams (0);
    // Held by reference, so the later checks read the run's current step without fetching the
    // record again.
    const auto& timing = params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot);
    for (int tick = 0; tick < 3000; ++tick) // three passes of the loop 0..3
    {
        pool.tick (performance);
        ASSERT_LT (timing.step, 4) << "tick " << tick;
    }
    EXPECT_EQ (voice.outputs[0][0], 0.0f);

    noteOff (60);
    EXPECT_EQ (releasesOf (60), 1);
    // The jump out of the loop happens in the note-off itself, before any further tick; the ticks
    // below only carry out the glide.
    EXPECT_EQ (timing.step, 4);
    for (int tick = 0; tick < 1000; ++tick)
        pool.tick (performance);
    EXPECT_EQ (timing.step, 4) << "the run stays on its last point";
    EXPECT_EQ (timing.running, 0);
    EXPECT_NEAR (voice.outputs[0][0], 1.0f, 1.0e-3f) << "X+ reached the last point";
}
} // namespace CorvaneTest
