// The wave sequencer: its lanes and stored form, and its notes run through the real state pool:
// two voices join a note's block, take turns at every step, share the Step Seq value as a
// modulation source, and sync to running notes only where the tempo rules allow.
#include "StepGeneratorHarness.h"
#include "TemporaryFolder.h"

#include "Engine/WaveSequencerStatePool.h"
#include "File/FileSystem.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"
#include "Sequencing/DynamicArpeggiator.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"
#include "Sequencing/PitchLane.h"
#include "Sequencing/StepSeqLane.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VeskWaveSequencer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Corvane;
using namespace CorvaneTest;
namespace zpm = ZubiProtocolMessage;
namespace T = RhythmicStepGeneratorLaneType;

namespace
{
// Parameters take a wrapped Value and a change type. This shortens the integer case, and every
// integer setting in these tests goes through it.
void set (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** Gives a lane `count` steps, its end and loop end on the last, looping for ever. */
template <typename Lane>
void giveSteps (Lane& lane, std::int32_t count)
{
    // The steps are made before the end markers that refer to them. Step indices start at zero, so
    // a count of 4 puts both the end and the loop end on step 3.
    lane.getStepList().setNumChildren (count);
    set (lane.getSequenceControl().getEndStepParameter(), count - 1);
    set (lane.getSequenceControl().getLoopEndStepParameter(), count - 1);
    set (lane.getSequenceControl().getLoopRepeatCountParameter(), 101);
}

/** A sequencer whose timing lane runs four short steps in time mode without crossfades, and the
    system's state pool; voices of a recording patch whose note records the test points. */
struct WaveRig
{
    // The constructor only shapes the lanes. No block is taken and no voice joins until a test
    // calls note() and join(), so tests can still change steps or modes first.
    WaveRig()
    {
        auto& timing = sequencer.getTimingLane();
        set (timing.getModeParameter(), TimingLane::time);
        set (timing.getCrossfadeTypeParameter(), 0);
        giveSteps (timing, 4);
        // Two units of time per step keep a step change only a few ticks away, well inside the
        // limit that untilStepChanges sets.
        for (std::int32_t i = 0; i < 4; ++i)
            set (timing.getStepList().getStep (i)->getDurationTime(), 2);
        set (timing.getSequenceControl().getLoopRepeatCountParameter(), 101);
        // The sample lane gets as many steps as the timing lane, because tests address its steps 0
        // to 3 directly, for example to set a transpose or a fixed pitch.
        giveSteps (*sequencer.getSampleLane(), 4);
    }

    /** A new note in `slot` whose voices are the lanes `first` and `second`. */
    WaveSequencerSubRateParams& note (std::int32_t first = 0, std::int32_t second = 1, std::int32_t slot = 0)
    {
        // The block is taken first because both voice records must point at it. The records leave
        // their tag at its default; the test about late voices fills the tag in itself. Calling
        // note() again on the same lanes overwrites their records, so those lanes then belong to
        // the new note.
        auto& block = sequencer.takeNoteBlock (pool, slot);
        patch.noteRecords[static_cast<std::size_t> (first)] = { &block, slot };
        patch.noteRecords[static_cast<std::size_t> (second)] = { &block, slot };
        // The two random values differ on purpose: only then can a test see that joining replaces
        // the second voice's -0.5 with the first voice's 0.25.
        voices.vector.getVoice (first).getStartInfo()->random = 0.25f;
        voices.vector.getVoice (second).getStartInfo()->random = -0.5f;
        return block;
    }

    // Hands the lane's voice to the sequencer together with the pool. The result is false when the
    // voice is refused, which tests use as an expectation of its own.
    bool join (std::int32_t lane) { return sequencer.joinVoice (voices.vector.getVoice (lane), &pool); }

    /** Runs the pool's ticks of slot 0 until the block's step changes `count` times (at most 200
        ticks). */
    void untilStepChanges (WaveSequencerSubRateParams& block, std::uint32_t count)
    {
        // The target is relative to the present counter, so calls can be chained: from a counter
        // of 3, a count of 2 stops at 5. If the note never advances, the loop ends after its last
        // tick and the caller's expectations fail instead of the test hanging.
        const auto target = block.stepChangeCounter + count;
        for (int i = 0; i < 200 && block.stepChangeCounter < target; ++i)
            WaveSequencerBase::tickRunning (pool, 0);
    }

    // Members are built in this order and destroyed in reverse: the pool needs the sync manager,
    // and the voices need the patch, so neither pair may be swapped.
    MidiSyncManager sync;
    WaveSequencerStatePool pool { sync, [] { return 0; } };
    VeskWaveSequencer sequencer { "Wave Sequence", 0 };
    TestVoicePatch patch;
    TestVoices voices { patch };
};
} // namespace

//==============================================================================
TEST (WaveSequencer, ChildrenLanesAndTheirOfferedTypes)
{
    // The names are gathered in child order and compared as one list, so a missing, added or moved
    // child fails the test.
    VeskWaveSequencer sequencer ("Wave Sequence", 0);
    std::vector<std::string> children;
    for (std::int32_t i = 0; i < sequencer.getNumChildren(); ++i)
        children.push_back (sequencer.getChild (i)->getName());
    EXPECT_EQ (children, (std::vector<std::string> { "Use Master", "Master Control", "Timing Lane", "Value Lanes", "Name", "Sync All Notes" }))
        << "no Trigger";

    auto& lanes = sequencer.getValueLanes();
    ASSERT_EQ (lanes.getNumChildren(), 6);
    std::vector<std::int32_t> types;
    // The order matters here as well as the set: the lanes come out as listed below, sample first
    // and volume last.
    for (std::int32_t i = 0; i < 6; ++i)
        types.push_back (lanes.getLane (i)->getType());
    EXPECT_EQ (types, (std::vector<std::int32_t> { T::sample, T::pitch, T::shape, T::gate, T::stepSeq, T::volume }));
    // The sample lane is already among the six, so a second one is turned down and the call
    // returns false.
    EXPECT_FALSE (sequencer.addLaneOfType (T::sample)) << "one of each type";
    EXPECT_EQ (sequencer.getGeneratorKind(), 0);
    EXPECT_EQ (sequencer.getDatabaseDataType(), zpm::SoundDatabase::DATA_TYPE_WAVE_SEQUENCER);
}

TEST (WaveSequencer, GetNameFallsBackToTheSourceNameAndIndex)
{
    // The stored index counts from zero and the shown name from one, so index 0 reads as 1 and
    // index 4 as 5. The casts reach the getName of the modulation source, which takes an argument,
    // unlike the one used on children above.
    VeskWaveSequencer first ("Wave Sequence", 0), fifth ("Wave Sequence", 4);
    EXPECT_EQ (static_cast<ModulationSource&> (first).getName (0), "Wave Sequence 1");
    EXPECT_EQ (static_cast<ModulationSource&> (fifth).getName (0), "Wave Sequence 5");
    // A name of its own replaces the whole fallback, number included.
    fifth.getNameParameter().setValue (Value::makeText ("Glass Steps"), ChangeType::direct);
    EXPECT_EQ (static_cast<ModulationSource&> (fifth).getName (0), "Glass Steps");
}

TEST (WaveSequencer, StoredFormRoundTripsAndAbsentPartsReadEmpty)
{
    VeskWaveSequencer sequencer ("Wave Sequence", 0);
    sequencer.getNameParameter().setValue (Value::makeText ("Bells"), ChangeType::direct);
    set (sequencer.getSyncAllNotes(), 1);
    giveSteps (*sequencer.getSampleLane(), 3);
    // The changed step is the last of three, so the round trip proves both the step count and that
    // values return to the right step.
    set (sequencer.getSampleLane()->getStepList().getStep (2)->getTranspose(), 5);

    zpm::WaveSequencer message;
    sequencer.writeToMessage (message);
    EXPECT_EQ (message.name(), "Bells");
    EXPECT_TRUE (message.sync_all_notes().value());
    EXPECT_EQ (message.rhythmic_step_generator().value_lanes_size(), 6);
    EXPECT_FALSE (message.rhythmic_step_generator().has_trigger()) << "a wave sequencer has no trigger";
    EXPECT_TRUE (message.copied_from_uuid().empty()) << "no database row";

    // The copy has another index, yet must read back the stored name, because the name parameter
    // travels in the message and the fallback is not involved.
    VeskWaveSequencer copy ("Wave Sequence", 1);
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getNameParameter().getStoredValue(), "Bells");
    EXPECT_EQ (copy.getSyncAllNotes().getStoredInt(), 1);
    ASSERT_EQ (copy.getSampleLane()->getStepCount(), 3);
    EXPECT_EQ (copy.getSampleLane()->getStepList().getStep (2)->getTranspose().getStoredInt(), 5);

    // Reading replaces what the object held and does not merge: after the first read the copy has
    // a name, a set switch and lanes, and the empty message must clear all three.
    copy.readFromMessage (zpm::WaveSequencer::default_instance());
    EXPECT_EQ (copy.getNameParameter().getStoredValue(), "");
    EXPECT_EQ (copy.getSyncAllNotes().getStoredInt(), 0);
    EXPECT_EQ (copy.getValueLanes().getNumChildren(), 0) << "an empty generator message has no lanes";
}

//==============================================================================
TEST (WaveSequencerNotes, VoiceLevelsStartAtOneAndZeroAndSwapAtEachStep)
{
    WaveRig rig;
    // Lanes 2 and 3 keep two numberings apart: the block counts its voices 0 and 1, while the
    // output arrays are indexed by lane. Voice 0 of the block is lane 2 here.
    auto& block = rig.note (2, 3);
    EXPECT_EQ (block.state, WaveSequencerBase::noteAssigned) << "a note's block waits for its voices";
    EXPECT_EQ (block.owner, &rig.sequencer);

    auto& output = rig.patch.output;
    // Half level is neither of the expected results, so both the 1 and the 0 below must have been
    // written by the joins.
    output.level.fill (0.5f);
    ASSERT_TRUE (rig.join (2));
    EXPECT_FLOAT_EQ (output.level[2], 1.0f);
    EXPECT_EQ (output.restart[2], 0xffffffffu);
    // One voice is not enough to start the note. The state moves to running only when the second
    // has joined.
    EXPECT_EQ (block.state, WaveSequencerBase::noteAssigned);
    ASSERT_TRUE (rig.join (3));
    EXPECT_FLOAT_EQ (output.level[3], 0.0f);
    EXPECT_EQ (output.restart[3], 0xffffffffu);
    EXPECT_EQ (block.state, WaveSequencerSubRateParams::running);
    EXPECT_EQ (block.voicePair.active, 0);
    EXPECT_FLOAT_EQ (rig.voices.vector.getVoice (3).getStartInfo()->random, 0.25f) << "both voices share the note's random value";
    EXPECT_FLOAT_EQ (rig.voices.vector.laneBlock.voiceRandom[3], 0.25f);
    // The block keeps a link to each voice's record, and beside it a value computed from the
    // record's content.
    EXPECT_EQ (block.voiceLinks[1], &rig.patch.noteRecords[3]);
    EXPECT_EQ (block.linkValues[0], WaveSequencerSubRateParams::linkValueOf (rig.patch.noteRecords[2]));

    // Each step change hands the step to the other voice, which restarts at full level.
    for (int step = 1; step <= 6; ++step)
    {
        // Six changes take the sequence past its four steps, so the swap is also checked across
        // the loop. The pair starts with voice 0 active, so the first change makes lane 3 the
        // incoming one and the second brings lane 2 back.
        const auto before = block.voicePair.active;
        rig.untilStepChanges (block, 1);
        const auto active = block.voicePair.active;
        EXPECT_NE (active, before) << "step " << step;
        const auto incoming = active == 0 ? 2 : 3, outgoing = active == 0 ? 3 : 2;
        ASSERT_FALSE (rig.patch.started.empty());
        EXPECT_EQ (rig.patch.started.back().lane, incoming) << "step " << step;
        EXPECT_FLOAT_EQ (output.level[static_cast<std::size_t> (incoming)], 1.0f) << "step " << step;
        EXPECT_FLOAT_EQ (output.level[static_cast<std::size_t> (outgoing)], 0.0f) << "step " << step;
    }

    // A voice arriving at a running note is refused; a voice without a block plays on its own.
    rig.patch.noteRecords[1] = { &block, 0 };
    // The record names a valid block, but the pair is complete and running, so a third voice has
    // no place in it.
    EXPECT_FALSE (rig.join (1));
    rig.patch.noteRecords[0] = {};
    EXPECT_TRUE (rig.join (0));
}

TEST (WaveSequencerNotes, AVoiceOfANoteThatGaveItsBlockBackCannotJoinTheNextNoteOnIt)
{
    WaveRig rig;
    auto& first = rig.note (0, 1);
    // Both records get the tag of this use of the block. The address alone can't tell two notes
    // apart once the pool hands the same block out again.
    rig.patch.noteRecords[0].noteTag = rig.patch.noteRecords[1].noteTag = first.instanceTag;
    ASSERT_TRUE (rig.join (0));
    // The note ends before its second voice joins; the next note takes the same block.
    rig.pool.releaseFromVoice (0, first);
    // Releasing clears the records of voices that joined, since the block knows those through its
    // links. A voice that never joined is unknown to the block and keeps its pointer.
    EXPECT_EQ (rig.patch.noteRecords[0].block, nullptr);
    EXPECT_EQ (rig.patch.noteRecords[1].block, &first) << "the voice that never joined still points at the block";
    auto& next = rig.sequencer.takeNoteBlock (rig.pool, 0);
    // The rest of the test means something only if the pool really reuses the block, so a
    // different address stops it here.
    ASSERT_EQ (&next, &first);

    // The pointer still matches but the tag is that of the ended note, and that difference is what
    // refuses the voice.
    EXPECT_FALSE (rig.join (1)) << "the late voice is refused";
    // The refusal must not use up one of the two places, or the new note could never complete its
    // pair.
    EXPECT_EQ (next.voicePair.joined, 0);
    rig.patch.noteRecords[2] = rig.patch.noteRecords[3] = { &next, 0, next.instanceTag };
    EXPECT_TRUE (rig.join (2));
    EXPECT_TRUE (rig.join (3));
    EXPECT_EQ (next.state, WaveSequencerSubRateParams::running);
}

TEST (WaveSequencerNotes, ARestStepStartsItsSampleWithTrimZero)
{
    WaveRig rig;
    // Only step 1 is a rest. The note begins on step 0, so the first change lands on the rest and
    // starts a sample at trim 0; the second change lands on step 2 and is back at trim 1.
    set (rig.sequencer.getTimingLane().getStepList().getStep (1)->getStepType(), static_cast<std::int32_t> (TimingStepType::rest));
    auto& block = rig.note();
    rig.join (0);
    rig.join (1);
    rig.untilStepChanges (block, 1);
    ASSERT_FALSE (rig.patch.started.empty());
    EXPECT_FLOAT_EQ (rig.patch.started.back().record.trim, 0.0f);
    rig.untilStepChanges (block, 1);
    EXPECT_FLOAT_EQ (rig.patch.started.back().record.trim, 1.0f);
}

TEST (WaveSequencerNotes, FixedPitchSilencesThePitchLaneOfARunningNote)
{
    for (const auto& [fixedPitch, writes] : { std::pair { 0, true }, { 2, false } })
    {
        // Each case gets a fresh rig, so pitches written in the first case can't be mistaken for
        // writes in the second.
        WaveRig rig;
        auto& pitch = *rig.sequencer.findLaneOfType (T::pitch);
        giveSteps (dynamic_cast<PitchLane&> (pitch), 4);
        // Every sample step gets the setting, so whichever steps the three changes reach, none
        // differs from the case under test.
        for (std::int32_t i = 0; i < 4; ++i)
            set (rig.sequencer.getSampleLane()->getStepList().getStep (i)->getFixedPitch(), fixedPitch);
        auto& block = rig.note();
        rig.join (0);
        rig.join (1);
        // The marker is filled in after the joins, so only what the ticks write counts. One
        // changed voice is enough for the writing case, while the silent case needs both lanes
        // untouched.
        rig.patch.pitch.fill (-99.0f);
        rig.untilStepChanges (block, 3);
        EXPECT_EQ (rig.patch.pitch[0] != -99.0f || rig.patch.pitch[1] != -99.0f, writes) << "Fixed Pitch " << fixedPitch;
    }
}

TEST (WaveSequencerNotes, ANoteWhoseSecondVoiceNeverJoinsStaysUnstarted)
{
    WaveRig rig;
    auto& block = rig.note();
    ASSERT_TRUE (rig.join (0));
    // Joining may already have prepared the first step, so the counter is compared with its value
    // after the join and not with zero.
    const auto prepared = block.stepChangeCounter;
    for (int i = 0; i < 100; ++i)
    {
        // Both ways of ticking are tried, the idle tick on the block itself and the pool's tick
        // for running notes, and neither may start a note with one voice.
        rig.sequencer.idleTick (block);
        WaveSequencerBase::tickRunning (rig.pool, 0);
    }
    EXPECT_EQ (block.state, WaveSequencerBase::noteAssigned);
    // The cast reaches the base class's running field. In the derived type the same name is the
    // state constant used in the other tests.
    EXPECT_EQ (static_cast<RhythmicStepGeneratorSubRateParams&> (block).running, 0);
    EXPECT_EQ (block.stepChangeCounter, prepared) << "prepared, never advanced";
    EXPECT_TRUE (rig.patch.started.empty());

    // The pool takes it back and clears the voice's back pointer.
    rig.pool.releaseFromVoice (0, block);
    EXPECT_EQ (rig.patch.noteRecords[0].block, nullptr);
    EXPECT_EQ (block.state, WaveSequencerSubRateParams::idle);
}

TEST (WaveSequencerNotes, GetValueGivesTheActiveVoiceTheNewStepSeqValue)
{
    WaveRig rig;
    auto& stepSeq = dynamic_cast<StepSeqLane&> (*rig.sequencer.findLaneOfType (T::stepSeq));
    giveSteps (stepSeq, 4);
    // The steps hold 10, 20, 30 and 40. All differ, so each step change must show as a new value,
    // also when the loop goes from 40 back to 10.
    for (std::int32_t i = 0; i < 4; ++i)
        set (stepSeq.getStepList().getStep (i)->getStepValue(), 10 * (i + 1));

    auto& block = rig.note (1, 2);
    rig.join (1);
    rig.join (2);
    // Before the first change voice 0 of the pair is active, and that is lane 1 here, since the
    // note was made on lanes 1 and 2.
    float previous = rig.sequencer.getValue (rig.voices.vector, 0)[1];
    for (int step = 1; step <= 5; ++step)
    {
        rig.untilStepChanges (block, 1);
        const auto values = rig.sequencer.getValue (rig.voices.vector, 0);
        const auto active = block.voicePair.active == 0 ? 1 : 2, other = active == 1 ? 2 : 1;
        EXPECT_NE (values[static_cast<std::size_t> (active)], previous) << "step " << step;
        // The outgoing voice keeps the value of the step it played. After the first change lane 2
        // holds the new value and lane 1 the old one; after the second change they trade roles.
        EXPECT_FLOAT_EQ (values[static_cast<std::size_t> (other)], previous) << "step " << step;
        EXPECT_EQ (values[0], 0.0f) << "a voice without a block";
        previous = values[static_cast<std::size_t> (active)];
    }

    // A source data type that is no voice vector: the sequencer finds no voices in it and must
    // answer with all lanes zero.
    struct ChannelData : ModulationSourceData
    {
        Performance* getPerformance() const override { return nullptr; }
    };
    EXPECT_EQ (rig.sequencer.getValue (ChannelData(), 0), (ModulationSource::Lanes {})) << "no voice vector";
}

TEST (WaveSequencerNotes, SyncAllNotesFollowsItsOwnNotesOrTheOldestTempoSyncedOne)
{
    WaveRig rig;
    auto timed = std::make_unique<VeskWaveSequencer> ("Wave Sequence", 1);
    auto tempoA = std::make_unique<VeskWaveSequencer> ("Wave Sequence", 2);
    auto tempoB = std::make_unique<VeskWaveSequencer> ("Wave Sequence", 3);
    // Only this partner is put in time mode. The other two keep the timing mode they are built
    // with, which the test relies on being tempo-synced.
    set (timed->getTimingLane().getModeParameter(), TimingLane::time);
    for (auto* other : { timed.get(), tempoA.get(), tempoB.get() })
        set (other->getSyncAllNotes(), 1);
    set (rig.sequencer.getSyncAllNotes(), 1);

    // Oldest first: a time-mode note, then two tempo-synced ones, all running.
    std::vector<WaveSequencerSubRateParams*> others;
    for (auto* other : { timed.get(), tempoA.get(), tempoB.get() })
    {
        // The order of these calls sets the age of the notes. Their state is set to running by
        // hand, so they can be followed without voices of their own.
        auto& block = other->takeNoteBlock (rig.pool, 0);
        block.state = WaveSequencerSubRateParams::running;
        others.push_back (&block);
    }

    auto& first = rig.note (0, 1);
    rig.join (0);
    rig.join (1);
    EXPECT_EQ (first.predecessor, others[1]) << "the oldest tempo-synced note, never the time-mode one";
    EXPECT_EQ (first.generator, &rig.sequencer);

    // A later note follows the sequencer's own running note.
    auto& second = rig.note (2, 3);
    rig.join (2);
    rig.join (3);
    // The sequencer's own note wins although the tempo-synced one is older. The rig's sequencer is
    // itself in time mode, so following its own notes does not depend on tempo sync.
    EXPECT_EQ (second.predecessor, &first);

    // Other slot: nothing to follow. Switched off: no search at all.
    auto& elsewhere = rig.note (0, 1, 1);
    rig.join (0);
    rig.join (1);
    // The search stays within one performance slot: slot 0 has several running notes now, and a
    // note in slot 1 sees none of them.
    EXPECT_EQ (elsewhere.predecessor, nullptr);

    set (rig.sequencer.getSyncAllNotes(), 0);
    auto& unsynced = rig.note (2, 3);
    rig.join (2);
    rig.join (3);
    EXPECT_EQ (unsynced.predecessor, nullptr);

    // Only time-mode partners: none.
    set (rig.sequencer.getSyncAllNotes(), 1);
    // This leaves the time-mode note as the only one in slot 0. The sequencer's own note in slot 1
    // still holds its block, but is out of reach.
    for (auto* block : { others[1], others[2], &first, &second, &unsynced })
        rig.pool.release (0, *block);
    auto& alone = rig.note (2, 3);
    rig.join (2);
    rig.join (3);
    EXPECT_EQ (alone.predecessor, nullptr);
}

TEST (WaveSequencerNotes, PrepareVoiceFillsThePlayRecordFromTheStartStep)
{
    WaveRig rig;
    auto& sample = *rig.sequencer.getSampleLane();
    set (sample.getStepList().getStep (0)->getTranspose(), 7);
    rig.note();
    SamplePlayRecord record;
    // The marker is a value that step 0 does not hold, so the 7 can only come from prepareVoice.
    // The voice has not joined yet: the block in its record is enough.
    record.transpose = -1;
    rig.sequencer.prepareVoice (rig.voices.vector.getVoice (0), record);
    EXPECT_EQ (record.transpose, 7);

    // No block: the record stays as it was.
    SamplePlayRecord untouched;
    untouched.transpose = -1;
    // Lane 3 was not part of the note, which took lanes 0 and 1, so its record names no block.
    rig.sequencer.prepareVoice (rig.voices.vector.getVoice (3), untouched);
    EXPECT_EQ (untouched.transpose, -1);
}

TEST (WaveSequencerNotes, ANoteReleasesWithItsFirstVoice)
{
    WaveRig rig;
    auto& block = rig.note();
    rig.join (0);
    rig.join (1);
    auto& first = rig.voices.vector.getVoice (0);
    first.state = Voice::sounding;
    EXPECT_FALSE (rig.sequencer.isNoteReleased (nullptr, 0, block));
    // The second voice's state is left alone here, so the answer can only turn on the first one.
    first.state = Voice::released;
    EXPECT_TRUE (rig.sequencer.isNoteReleased (nullptr, 0, block));
    rig.voices.vector.getVoice (1).state = Voice::free;
    EXPECT_TRUE (rig.sequencer.isNoteReleased (nullptr, 0, block)) << "only the first voice counts";
}

TEST (WaveSequencerNotes, AnArpeggiatorSyncsToTheSlotsRunningTempoLockedSequence)
{
    TemporaryFolder folder;
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.path().string(), false));
    auto root = std::make_unique<Context>();
    {
        // The inner scope destroys the arpeggiator and the sequencer before the root is reset, as
        // both are used with objects that the root owns.
        DynamicArpeggiator arpeggiator;
        arpeggiator.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
        auto& slot = *arpeggiator.getSlot();
        double clocks = 9.0;
        EXPECT_FALSE (slot.findSyncPhase (0, 4, clocks)) << "no system root";

        root->getServer().addChild (&arpeggiator);
        EXPECT_FALSE (slot.findSyncPhase (0, 4, clocks)) << "nothing runs";

        VeskWaveSequencer sequencer ("Wave Sequence", 0);
        auto& pool = root->getWaveSequencerStatePool();
        auto& block = sequencer.takeNoteBlock (pool, 0);
        // The block is set running by hand, without voices, because the search looks at the state
        // and start position of the slot's blocks.
        block.state = WaveSequencerSubRateParams::running;
        block.startPosition = { -5.0, -0.5 }; // the slot stands at clock 0: 5.5 clocks into the sequence
        ASSERT_TRUE (slot.findSyncPhase (0, 4, clocks));
        // The 9 set above is overwritten with the phase: a start 5.5 clocks back comes out as 2.5.
        EXPECT_NEAR (clocks, 2.5, 1e-6);
        EXPECT_FALSE (slot.findSyncPhase (1, 4, clocks)) << "the other performance slot";

        // The block names the local sequencer as its owner and the pool outlives that sequencer,
        // so the block goes back first. The arpeggiator is a local object too and leaves the
        // server's children before it is destroyed.
        pool.release (0, block);
        root->getServer().removeChildren (root->getServer().indexOfChild (&arpeggiator), 1, false);
    }
    root.reset();
}
