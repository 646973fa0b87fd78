// The instrument track: its children and their conversions, its stored form, its sound (level,
// releasability) and its program change, which fades or holds the old sound and loads the new
// program and its samples off the engine.
#include "MixerTestProduct.h"
#include "SoundingFixture.h"
#include "SampleVoiceModel.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Library/SoundLibrary.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/TrackList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace CorvaneTest
{
namespace
{
/** An instrument track in slot 0 of a performance whose engine ticks and edit-transaction queue
    the test runs; the engine's periods count as running. */
struct InstrumentTree : PerformanceTree, SoundingShares
{
    InstrumentTree() : SoundingShares (18)
    {
        SynthLimits::Configuration limits;
        limits.maxNumPatchesPerProgram = 10;
        limits.maxNumPatchesPerPerformance = 40;
        // The limits are shared by the whole process; the destructor puts a default configuration
        // back for the tests that follow.
        SynthLimits::setConfiguration (limits);
        product.getSynchronousCallQueue().shutdown();
        product.engine.processControlTick();
        performance.getTracks().createChildren (0, 1, 2);
        slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
        slot().setMixerServices (&services, 0);
    }
    ~InstrumentTree()
    {
        SamplePatch::sample = nullptr;
        // The sound goes while the performance and the mixer services still exist, since base
        // classes are destroyed after this body.
        slot().releaseSounding (false);
        SynthLimits::setConfiguration (SynthLimits::Configuration {});
    }

    DynamicTrack& slot() { return *static_cast<DynamicTrack*> (performance.getTracks().getChild (0)); }
    // The cast is unchecked and holds because the constructor makes slot 0 an instrument track.
    // The object is looked up on every call, so the result stays right when the slot takes a new
    // one.
    InstrumentTrack& track() { return *static_cast<InstrumentTrack*> (slot().getTypedObject()); }
    ProgramContainer& container() { return track().getProgramContainer(); }
    Program& program() { return container().getProgram(); }
    SoundingInstrumentTrackData* sound() { return track().getCurrentInstrumentSoundingData(); }
    std::string programName() { return std::string (program().getNameParameter().getValue().getTextView()); }

    // Advances the engine side by one tick and nothing else. Work handed to the edit side waits in
    // its queue until runEditThread(), which lets a test look at the state between the two.
    void tickOnce()
    {
        ++ticks;
        slot().tickTrack();
    }
    void runEditThread() { product.getEditTransactionFifo().processAll(); }
    void startSound()
    {
        // Engine and edit side take turns in bringing up a sound: a tick, a run of the edit queue,
        // and a second tick, after which the sound has to exist and be active.
        tickOnce();
        runEditThread();
        tickOnce();
        ASSERT_NE (sound(), nullptr);
        ASSERT_EQ (sound()->getActivationState(), DelayedActivationBase::active);
    }
    void play (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        // Three-byte channel messages on the first MIDI channel: 0x90 is a note-on, 0x80 a
        // note-off and 0xB0 a control change.
        const std::uint8_t bytes[] = { status, data1, data2 };
        track().processMidiMessage (0, MidiMessage (bytes, 3));
    }

    /** The stored form of a program named `name` with `numSamplePatches` patches that load a sample. */
    std::string storedProgram (const char* name, std::int32_t numSamplePatches = 0)
    {
        Program source ("Program", &product, nullptr);
        source.getNameParameter().setValue (Value::makeText (name), 2);
        // With the default of no sample patches the program has no sample to wait for, so a change
        // to it can finish on ticks and queue runs alone.
        source.getPatches().createChildren (0, numSamplePatches, 2);
        for (std::int32_t i = 0; i < numSamplePatches; ++i)
            source.getPatches().getSlot (i)->getTypeParameter().setValue (Value::makeInt (SampleVoiceModel::registerOnce()), 2);
        std::string bytes;
        EXPECT_TRUE (source.writeToBuffer (bytes));
        return bytes;
    }

    /** Ticks (running the edit-transaction queue after each) until `done`, at most `limit` times. */
    template <typename Condition>
    int tickUntil (Condition&& done, int limit = 40)
    {
        int count = 0;
        // The condition is tested before each tick, so the count is the number of ticks it took,
        // and 0 if it already held. A result equal to the limit does not tell success on the last
        // tick from no success, so callers compare with a smaller number.
        for (; count < limit && ! done(); ++count)
        {
            tickOnce();
            runEditThread();
        }
        return count;
    }
};
} // namespace

TEST (InstrumentTrack, ChildrenComeInOrderAndOctaveShiftAndTuneConvert)
{
    InstrumentTree tree;
    auto& track = tree.track();
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < track.getNumChildren(); ++i)
        names.emplace_back (track.getChild (i)->getName());
    // The whole vector is compared, so a child that is added, missing, renamed or moved fails the
    // test.
    EXPECT_EQ (names, (std::vector<std::string> { "Loading Track Data", "Program", "Arpeggiator", "Octave Shift", "Tune",
                                                  "Vector EG Volume Control Output", "Output", "Sends", "Enable", "Mute", "Solo",
                                                  "Enable Damper", "Enable Other Controllers", "Key Zone", "Velocity Zone",
                                                  "Use Global MIDI Channel", "MIDI Input Channel", "Gate Led" }));
    EXPECT_FALSE (track.getGateLed().isEnabled());
    EXPECT_TRUE (track.getTune().isEnabled());
    EXPECT_EQ (track.getVectorEGVolumeControlOutput().getStoredInt(), InstrumentTrack::vectorOff);

    track.getOctaveShift().setValue (Value::makeInt (-3), 2);
    track.getTune().setValue (Value::makeInt (50), 2);
    // Three octaves down are -3 * 12 = -36 semitones, and a tune of 50 cents is 50 / 100 = 0.5
    // semitones.
    EXPECT_EQ (track.getTransposeSemitones(), -36);
    EXPECT_FLOAT_EQ (track.getTuneSemitones(), 0.5f);
    EXPECT_EQ (tree.program().getTrackOctaveShift(), -3) << "the patches' key zones see the shift";
}

TEST (InstrumentTrack, TheStoredOutputSelectMapsThroughItsTableAndAbsentFieldsReadTheirDefaults)
{
    InstrumentTree tree;
    auto& track = tree.track();
    struct Case
    {
        std::int32_t stored;
        std::int32_t expected;
    };
    // 1 and 4 pick a direction; 0 and 7 give vectorOff instead of leaving the earlier selection in
    // place.
    for (const auto& [stored, expected] : { Case { 1, InstrumentTrack::xPlus }, Case { 4, InstrumentTrack::yMinus }, Case { 0, InstrumentTrack::vectorOff },
                                            Case { 7, InstrumentTrack::vectorOff } })
    {
        // Set to a value that none of the cases expects, so a read that leaves the selection alone
        // cannot pass.
        track.getVectorEGVolumeControlOutput().setValue (Value::makeInt (InstrumentTrack::xMinus), 2);
        ZubiProtocolMessage::InstrumentTrack message;
        message.mutable_vector_eg_volume_control_output_select()->set_value (stored);
        track.readFromMessage (message);
        EXPECT_EQ (track.getVectorEGVolumeControlOutput().getStoredInt(), expected) << "stored " << stored;
    }

    // Without the field the selection stays; without "octave_shift" the shift goes to 0.
    track.getVectorEGVolumeControlOutput().setValue (Value::makeInt (InstrumentTrack::yPlus), 2);
    track.getOctaveShift().setValue (Value::makeInt (2), 2);
    ZubiProtocolMessage::InstrumentTrack message;
    // Fills in just the common part, so both fields looked at below are absent from the message.
    message.mutable_common();
    track.readFromMessage (message);
    EXPECT_EQ (track.getVectorEGVolumeControlOutput().getStoredInt(), InstrumentTrack::yPlus);
    EXPECT_EQ (track.getOctaveShift().getStoredInt(), 0);

    // Written and read back through the track slot, with its program.
    track.getTune().setValue (Value::makeInt (-25), 2);
    tree.program().getNameParameter().setValue (Value::makeText ("Kept"), 2);
    ZubiProtocolMessage::Track stored;
    tree.slot().writeToMessage (stored);
    // Tune and name are overwritten between writing and reading, so the values found afterwards
    // can only come from the message.
    track.getTune().setValue (Value::makeInt (0), 2);
    tree.program().getNameParameter().setValue (Value::makeText ("Lost"), 2);
    tree.slot().readFromMessage (stored);
    // The track is fetched from the slot again, not through the reference taken above, because
    // reading a stored track into the slot may put another object there.
    EXPECT_EQ (tree.track().getTune().getStoredInt(), -25);
    EXPECT_EQ (tree.programName(), "Kept");
}

TEST (InstrumentTrack, TheSoundsLevelFollowsTheProgramVolumeAndItIsReleasableWithoutVoices)
{
    // Volumes count tenths of a decibel: -60 is -6 dB, and 10^(-6/20) = 0.50119. At -850 and below
    // the gain is zero.
    for (const auto& [volume, gain] : { std::pair { -850, 0.0f }, { -900, 0.0f }, { 0, 1.0f }, { -60, 0.50119f } })
        EXPECT_NEAR (SoundingInstrumentTrackData::levelGainOf (volume), gain, 1e-4f) << volume;

    InstrumentTree tree;
    tree.startSound();
    tree.program().getVolume().setValue (Value::makeInt (-60), 2);
    // No tick lies between the edit and this read: the level follows the program's volume
    // directly.
    EXPECT_NEAR (tree.sound()->getLevelGain(), 0.501f, 1e-3f);

    // No voice allocated: releasable whatever keys and pedals do.
    tree.play (0x90, 60, 100);
    // Controllers 64 and 66 are the sustain and sostenuto pedals, and a value of 64 or more counts
    // as pressed. Both are down here while the key is held.
    tree.play (0xB0, 64, 100);
    tree.play (0xB0, 66, 100);
    EXPECT_FALSE (tree.sound()->getModulationChannelValues().heldNotes.empty()) << "the live values took the note";
    EXPECT_TRUE (tree.sound()->isReleasable());
    EXPECT_TRUE (tree.track().isReleasable());
}

TEST (InstrumentTrack, AChangeFromDataFadesTheSoundOverEighteenTicksThenInstallsANewSound)
{
    InstrumentTree tree;
    tree.startSound();
    tree.play (0x90, 60, 100);
    // This pointer is good until the new program is installed. The faded sound is given up then,
    // so its gain and state are read before that and not after.
    auto* before = tree.sound();

    ASSERT_TRUE (tree.container().readFromBuffer (tree.storedProgram ("Next")));
    // The read itself starts the fade; no tick has run yet.
    EXPECT_EQ (before->getState(), HvtStateMachine::fading);
    // The edit queue runs after each of the 17 ticks, so an install that did not wait for the end
    // of the fade would show in the program name. The gain is still above zero after tick 17 and
    // reaches zero on tick 18.
    for (int i = 0; i < 17; ++i)
    {
        tree.tickOnce();
        tree.runEditThread();
    }
    EXPECT_EQ (tree.programName(), "Test Name") << "still fading";
    EXPECT_GT (before->getGain(), 0);
    tree.tickOnce();
    EXPECT_EQ (before->getGain(), 0) << "silent after 18 ticks";

    // A few ticks are allowed because the change passes between the engine and the edit queue
    // before the name changes. If it never installs, tickUntil returns its limit of 40 and the
    // comparison fails.
    EXPECT_LT (tree.tickUntil ([&] { return tree.programName() == "Next"; }), 5) << "starts in the first ticks after the fade";
    ASSERT_NE (tree.sound(), nullptr);
    EXPECT_EQ (&tree.sound()->getProgram(), &tree.program()) << "the new sound plays the new program";
    EXPECT_EQ (tree.sound()->getState(), HvtStateMachine::active);
    EXPECT_EQ (tree.sound()->getActivationState(), DelayedActivationBase::active);
    EXPECT_TRUE (tree.track().getHeldSoundingData().empty()) << "the faded sound was given up, not held";
    // The old sound's slot has been given back by now; a leaked one would make this 2.
    EXPECT_EQ (tree.slots.getNumUsed(), 1) << "one mixer slot, the new sound's";
    EXPECT_FALSE (tree.track().hasCurrentProgramChange());
}

TEST (InstrumentTrack, AFailedDatabaseChangeKeepsTheOldProgramAndItsSoundAndSaysWhy)
{
    InstrumentTree tree;
    tree.startSound();
    auto* before = tree.sound();
    auto* program = &tree.program();

    EXPECT_TRUE (tree.container().copyFromDatabase (987654321, true)) << "accepted; the outcome comes later";
    EXPECT_EQ (before->getState(), HvtStateMachine::active) << "a database change does not fade";
    // The row is looked up when the edit queue runs, so the failure becomes known here and not in
    // the return value above.
    tree.runEditThread();
    // Addresses are compared, so a new program or sound that merely looked the same would not
    // pass.
    EXPECT_EQ (&tree.program(), program);
    EXPECT_EQ (tree.sound(), before);
    EXPECT_EQ (before->getState(), HvtStateMachine::active);
    EXPECT_FALSE (tree.track().hasCurrentProgramChange());
    EXPECT_FALSE (tree.track().hasPendingProgramChange());
    EXPECT_NE (tree.track().getLastProgramChangeFailure().find ("no sound-database row 987654321"), std::string::npos);

    // Bytes that hold no program are refused at once; nothing fades.
    EXPECT_FALSE (tree.container().readFromBuffer ("\xFF\xFF\xFF"));
    EXPECT_EQ (before->getState(), HvtStateMachine::active);
}

TEST (InstrumentTrack, AnInactiveTrackSwapsItsProgramWithoutLoadingAndWithoutASound)
{
    InstrumentTree tree;
    HeldSample sample;
    SamplePatch::sample = &sample;
    // The counter is shared by the process and may already have counted for other tests, so the
    // test compares with its value at the start and not with zero.
    const auto preparations = SamplePatch::preparations.load();

    ASSERT_TRUE (tree.container().readFromBuffer (tree.storedProgram ("Quiet", 2)));
    // With no sound to fade, one run of the edit queue completes the change without a single tick.
    tree.runEditThread();
    EXPECT_EQ (tree.programName(), "Quiet");
    // The patches come with the program even though no samples were requested for them.
    EXPECT_EQ (tree.track().getNumPatches(), 2);
    EXPECT_EQ (SamplePatch::preparations.load(), preparations) << "no samples asked for";
    EXPECT_EQ (tree.track().getNumPending(), 0u);
    EXPECT_EQ (tree.sound(), nullptr);
    EXPECT_EQ (tree.slots.getNumUsed(), 0);
}

TEST (InstrumentTrack, AnObjectItWatchesCountsInItsPerformancesLoadUntilItHasLoaded)
{
    InstrumentTree tree;
    auto& performance = tree.performance;
    HeldSample waiting, loaded;
    // Loaded before it is watched, so it never enters the pending count.
    loaded.setLoadStatus (PoolObject::loaded);
    tree.track().watch (&loaded);
    tree.track().watch (&waiting);
    tree.track().watch (&waiting);
    EXPECT_EQ (tree.track().getNumPending(), 1u);
    EXPECT_EQ (performance.getNumPending(), 1u) << "a loaded object is not waited for";
    // `waiting` is watched twice, yet it adds one pending object and its weight of 10 once; the
    // loaded object adds no weight.
    EXPECT_EQ (performance.getTotalWeight(), 10) << "counted once";
    EXPECT_EQ (performance.getProgressItem().getValue().getInt(), 0);

    waiting.setLoadStatus (PoolObject::loaded);
    // No tick or queue run comes between: the change of status updates the track's and the
    // performance's counts directly.
    EXPECT_EQ (tree.track().getNumPending(), 0u);
    EXPECT_EQ (performance.getNumPending(), 0u);
    EXPECT_EQ (performance.getProgressItem().getValue().getInt(), 100);

    // A track outside any performance watches for itself alone.
    InstrumentTrack alone;
    HeldSample other;
    alone.watch (&other);
    EXPECT_EQ (alone.getNumPending(), 1u);
    EXPECT_EQ (performance.getNumPending(), 0u);
    // `other` is declared after `alone` and so destroyed before it; the watch is dropped while
    // both still exist.
    alone.clearPending();
}

TEST (InstrumentTrack, ItsArpeggiatorTakesTheKeysAndPlaysItsNotesIntoTheSound)
{
    InstrumentTree tree;
    tree.startSound();
    auto& arpeggiator = tree.track().getArpeggiator();
    arpeggiator.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), 2);
    auto* slot = arpeggiator.getSlot();
    ASSERT_NE (slot, nullptr);
    EXPECT_TRUE (slot->isActive()) << "a slot built while the track sounds starts active";
    slot->getEnable().setValue (Value::makeInt (1), 2);
    slot->getResolution().setValueFromText ("1/4", 2);
    // Enabling takes effect on a tick: the slot is active before this one but is seen running only
    // after it.
    tree.tickOnce();
    ASSERT_TRUE (slot->isRunning());

    // References into the sound's and the track's live values, so they show later changes without
    // being fetched again. They depend on the same sound staying in place for the whole test.
    const auto& heard = tree.sound()->getModulationChannelValues().heldNotes;
    const auto& live = tree.track().getLiveChannelValues().heldNotes;
    tree.play (0x90, 60, 100);
    tree.play (0x90, 64, 100);
    EXPECT_EQ (slot->getChannelValues().heldNotes, (std::vector<std::uint8_t> { 60, 64 }));
    EXPECT_TRUE (heard.empty()) << "the arpeggiator took the keys";

    // At 120 BPM a quarter note is 375 ticks: the arpeggio plays 60, then 64, into the sound.
    std::vector<std::uint8_t> played;
    // A note starts about every 375 ticks, near 0, 375 and 750, so 800 ticks hold three starts:
    // 60, 64 and 60 again. The next would come near 1125.
    for (int i = 0; i < 800; ++i)
    {
        // A copy, since `auto` drops the reference; otherwise both sides of the search would be
        // the same list. Only keys that were not held before the tick are recorded, so a note held
        // over many ticks counts once.
        const auto before = heard;
        tree.tickOnce();
        for (const auto key : heard)
            if (std::find (before.begin(), before.end(), key) == before.end())
                played.push_back (key);
        EXPECT_EQ (live, heard) << "the live values hear what the sound hears";
    }
    EXPECT_EQ (played, (std::vector<std::uint8_t> { 60, 64, 60 }));
    EXPECT_FALSE (tree.track().isReleasable()) << "keys held at the arpeggiator";

    // Releasing the keys ends the arpeggio and its last note.
    tree.play (0x80, 60, 0);
    tree.play (0x80, 64, 0);
    // 400 ticks are longer than one quarter note of 375, enough for the last note to run out.
    for (int i = 0; i < 400; ++i)
        tree.tickOnce();
    EXPECT_TRUE (heard.empty());
    EXPECT_TRUE (tree.track().isReleasable());

    // Off again, the keys reach the sound directly.
    slot->getEnable().setValue (Value::makeInt (0), 2);
    // The switch-off also needs a tick to take effect; until then the running arpeggiator would
    // take the next key.
    tree.tickOnce();
    tree.play (0x90, 67, 100);
    EXPECT_EQ (heard, (std::vector<std::uint8_t> { 67 }));
}

TEST (InstrumentTrack, TheTrackStoresItselfAsAnInstrumentTrackMessage)
{
    InstrumentTree tree;
    auto& track = tree.track();
    EXPECT_STREQ (track.getTypeName(), "InstrumentTrack");
    EXPECT_TRUE (track.isStorable());

    track.getTune().setValue (Value::makeInt (-25), 2);
    track.getOctaveShift().setValue (Value::makeInt (2), 2);
    std::string bytes;
    ASSERT_TRUE (track.writeToBuffer (bytes));
    ZubiProtocolMessage::InstrumentTrack message;
    ASSERT_TRUE (message.ParseFromString (bytes));
    EXPECT_EQ (message.octave_shift().value(), 2);
    EXPECT_NE (track.getDebugString().find ("octave_shift"), std::string::npos);

    // Both values are cleared first, so that what is found after the read can only come from the
    // bytes.
    track.getTune().setValue (Value::makeInt (0), 2);
    track.getOctaveShift().setValue (Value::makeInt (0), 2);
    ASSERT_TRUE (track.readFromBuffer (bytes));
    EXPECT_EQ (track.getTune().getStoredInt(), -25);
    EXPECT_EQ (track.getOctaveShift().getStoredInt(), 2);

    // Bytes that do not parse leave the track as it is.
    EXPECT_FALSE (track.readFromBuffer ("\xFF\xFF\xFF"));
    EXPECT_EQ (track.getTune().getStoredInt(), -25);
}

TEST (InstrumentTrack, TheProductSeesEveryLoadedProgramBeforeTheTrackTakesIt)
{
    InstrumentTree tree;
    // Made after the tree's own framework product, so that it is the process's product.
    struct WatchingProduct : TestProduct
    {
        void programRead (Program& program) override
        {
            seen.emplace_back (program.getName());
            seen.emplace_back (program.getNameParameter().getValue().getTextView());
        }
        std::vector<std::string> seen;
    } product;
    // The hook is called on the process's product, so the test can record nothing unless the
    // watching one is in that place.
    ASSERT_EQ (ProductBase::getInstance(), &product);

    ASSERT_TRUE (tree.container().readFromBuffer (tree.storedProgram ("Quiet")));
    tree.runEditThread();
    EXPECT_EQ (tree.programName(), "Quiet");
    // One call adds two entries, so exactly two entries mean exactly one call. "new program" is
    // the object's own name and "Quiet" the stored name parameter, which shows that the data had
    // been read before the hook ran.
    EXPECT_EQ (product.seen, (std::vector<std::string> { "new program", "Quiet" }))
        << "once, as loaded, before adoption";
}

TEST (InstrumentTrack, AProgramFromTheDatabaseLetsTheOldSoundRingOnWithItsOwnProgram)
{
    TemporaryFolder libraryFolder;
    auto& library = *SoundLibrary::getInstance();
    // The library is one shared instance, so one that an earlier test left open is closed before
    // this folder is opened.
    library.close();
    ASSERT_TRUE (library.open (libraryFolder.path().string()));
    {
        // The inner scope ends the tree, with its sounds and programs, before the library is
        // closed.
        InstrumentTree tree;
        tree.startSound();
        // Lowering the old program's volume tells the two sounds apart later: the held one keeps
        // 0.501 while the new one plays at 1.0.
        tree.program().getVolume().setValue (Value::makeInt (-60), 2);
        tree.play (0x90, 60, 100);
        auto* before = tree.sound();
        auto* oldProgram = &tree.program();

        Program stored ("Program", &tree.product, nullptr);
        stored.getNameParameter().setValue (Value::makeText ("From Row"), 2);
        const auto row = stored.writeToDatabase (0, nullptr);
        ASSERT_GT (row, 0);

        ASSERT_TRUE (tree.container().copyFromDatabase (row, true));
        EXPECT_EQ (before->getState(), HvtStateMachine::active) << "no fade for a database change";
        // No ticks are needed, unlike a change from data to a sounding track: nothing has to fade,
        // so one run of the queue installs the program.
        tree.runEditThread();
        EXPECT_EQ (tree.track().getLastProgramChangeFailure(), "");
        EXPECT_EQ (tree.programName(), "From Row");

        // The old sound is held with its program and its level; the new one plays the new program.
        const auto& held = tree.track().getHeldSoundingData();
        ASSERT_EQ (held.size(), 1u);
        // The held list keeps the same sound object alive, so `before` may still be used after the
        // change.
        EXPECT_EQ (held.front().get(), before);
        EXPECT_EQ (&before->getProgram(), oldProgram);
        EXPECT_NEAR (before->getLevelGain(), 0.501f, 1e-3f);
        ASSERT_NE (tree.sound(), nullptr);
        EXPECT_NE (tree.sound(), before);
        EXPECT_EQ (&tree.sound()->getProgram(), &tree.program());
        EXPECT_FLOAT_EQ (tree.sound()->getLevelGain(), 1.0f);

        // The held note still rings and its note-off still reaches it.
        EXPECT_FALSE (before->getModulationChannelValues().heldNotes.empty());
        // The note-off is sent to the track and not to the held sound, so the track has to pass it
        // on to the sounds it holds.
        tree.play (0x80, 60, 64);
        EXPECT_TRUE (before->getModulationChannelValues().heldNotes.empty());
    }
    library.close();
}

TEST (InstrumentTrack, UndoingAProgramChangeChangesBackFromTheSnapshot)
{
    InstrumentTree tree;
    ASSERT_TRUE (tree.container().readFromBufferUndoable (tree.storedProgram ("Next")));
    // The track does not sound, so each change here needs just one run of the edit queue.
    tree.runEditThread();
    ASSERT_EQ (tree.programName(), "Next");

    auto* undo = tree.container().getUndoManager();
    ASSERT_NE (undo, nullptr);
    // Undone (and redone) through a change from the snapshot's data, which lands later.
    ASSERT_TRUE (undo->undo());
    // The true result of undo() says that the change back was started; the old name returns only
    // when the queue runs.
    tree.runEditThread();
    EXPECT_EQ (tree.programName(), "Test Name");
    ASSERT_TRUE (undo->redo());
    tree.runEditThread();
    EXPECT_EQ (tree.programName(), "Next");
}

TEST (InstrumentTrack, ANoteResetClearsItsArpeggiatorsKeysAndAStoppedArpeggiatorLeavesReleasingToTheSounds)
{
    InstrumentTree tree;
    tree.startSound();
    auto& arpeggiator = tree.track().getArpeggiator();
    arpeggiator.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), 2);
    auto* slot = arpeggiator.getSlot();
    ASSERT_NE (slot, nullptr);
    slot->getEnable().setValue (Value::makeInt (0), 2);
    tree.tickOnce();
    // Active and running are separate: the slot is active because the track sounds, but while
    // disabled it does not run and passes keys on.
    ASSERT_TRUE (slot->isActive());
    ASSERT_FALSE (slot->isRunning());

    // Stopped, it passes the key on: the sound (without voices here) decides.
    tree.play (0x90, 60, 100);
    // The stopped arpeggiator still notes the key it passes on, so it is not idle, yet this does
    // not keep the track from being releasable.
    EXPECT_FALSE (slot->isIdle());
    EXPECT_EQ (tree.sound()->getModulationChannelValues().heldNotes, (std::vector<std::uint8_t> { 60 }));
    EXPECT_TRUE (tree.track().isReleasable());
    // The key is let go before the arpeggiator is enabled, so 64 is the one key held when it runs.
    tree.play (0x80, 60, 0);

    slot->getEnable().setValue (Value::makeInt (1), 2);
    tree.tickOnce();
    ASSERT_TRUE (slot->isRunning());
    tree.play (0x90, 64, 100);
    EXPECT_FALSE (tree.track().isReleasable()) << "the running arpeggiator holds the key";

    // The reset is given to the performance and has to reach the track's arpeggiator. The checks
    // follow without a tick, so the keys are cleared by the call itself.
    tree.performance.clearNotes();
    EXPECT_TRUE (slot->getChannelValues().heldNotes.empty());
    EXPECT_TRUE (slot->isIdle());
    EXPECT_TRUE (tree.track().isReleasable());
}
} // namespace CorvaneTest
