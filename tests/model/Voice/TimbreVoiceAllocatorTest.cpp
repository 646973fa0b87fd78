/*
 * Drives the voice allocator of a timbre with notes, pedals and queued periods, and checks on
 * which list each cluster of voices ends up: key-held, held by a pedal, released or cut. A started
 * note gets a cluster whose voices wait in the pool's start ring until the pool starts them, so
 * most tests let the timbre settle before they look at sounding voices. The pool and the registry
 * can be shared by two timbres, which is how stealing across timbres and waiting for a voice are
 * tested. Steal scores, steal requests and the counts of released voices are checked directly as
 * well.
 */
#include "TestTimbre.h"

#include "Sequencing/NoteAndVelocity.h"
#include "Voice/StealRequest.h"
#include "Voice/Voice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace CorvaneTest
{
namespace
{
void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** A second timbre on another timbre's voice pool. */
struct OtherTimbre
{
    // Uses the pool and registry of the first timbre without owning them, so the first one must be
    // declared earlier and live longer. The program is filled and activated before the allocator
    // is attached to the sounding state that refers to it.
    explicit OtherTimbre (TestTimbre& first)
    {
        // Makes the one patch in slot 0; the next line reads that slot to set its voice type.
        program.getPatches().createChildren (0, 1, ChangeType::direct);
        program.getPatches().getSlot (0)->getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()), ChangeType::direct);
        sounding.program = &program;
        program.activate (sounding, 0);
        allocator = std::make_unique<TimbreVoiceAllocator> (first.pool, &first.registry);
        allocator->attach (sounding);
        allocator->activate();
    }
    // Undoes the constructor in reverse. The allocator is destroyed explicitly because a member
    // would otherwise live until after this body, and so past the program's deactivation.
    ~OtherTimbre()
    {
        allocator->deactivate();
        allocator.reset();
        program.deactivate();
    }

    // Sends a three-byte MIDI message, so note and velocity must fit in a byte. The channel state
    // gets the message first, so it is up to date when the allocator reacts to the same message.
    void send (std::uint8_t status, int note, int velocity)
    {
        const std::uint8_t bytes[] = { status, static_cast<std::uint8_t> (note), static_cast<std::uint8_t> (velocity) };
        const MidiMessage message (bytes, 3);
        sounding.channel.processMidiMessage (0, message);
        allocator->onMidiMessage (message);
    }

    // The program takes the track's address, so the track has to be declared before it.
    InstrumentTrack track;
    Program program { "Program", nullptr, &track };
    TimbreTrackState sounding;
    std::unique_ptr<TimbreVoiceAllocator> allocator;
};

} // namespace

//==============================================================================
TEST (TimbreVoiceAllocator, ANoteStartsEveryUnisonAndChordCopyOfTheExpansionInItsCluster)
{
    // Three unison voices for each of two chord notes make 3 * 2 = 6 voices, which share one
    // cluster and are listed in its signature as 3 and 2.
    TestTimbre timbre;
    set (timbre.assign().getNumUnisonVoices(), 3);
    auto& chord = timbre.assign().getChordProcessor();
    set (chord.getEnable(), 1);
    chord.getNotes().setNumChildren (2);
    // A cast to a reference throws if the child is of another type, so a wrong child stops the
    // test at once.
    set (dynamic_cast<NoteAndVelocity&> (*chord.getNotes().getChild (0)).getNoteParameter(), 60);
    set (dynamic_cast<NoteAndVelocity&> (*chord.getNotes().getChild (1)).getNoteParameter(), 67);
    // Taken after the settings and before the note, so the difference of 6 further down is what
    // the note used, one record for each voice.
    const auto freeRecords = timbre.records.getNumFree();

    timbre.noteOn (50);
    timbre.settle();
    const auto held = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
    ASSERT_EQ (held.size(), 1u);
    EXPECT_EQ (held[0]->signature, (VoiceSignature { 3, 2, 1 }));
    const auto voices = TestTimbre::voicesOf (*held[0]);
    ASSERT_EQ (voices.size(), 6u);
    EXPECT_EQ (timbre.records.getNumFree(), freeRecords - 6);

    std::vector<int> notes, sides;
    for (auto* voice : voices)
    {
        EXPECT_EQ (voice->getState(), Voice::sounding);
        notes.push_back (voice->getNote());
        sides.push_back (voice->getStartInfo()->unisonSide);
    }
    // Sorted because the order of the voices within the cluster is not what is being tested. The
    // chord is 60 and 67 and the played key 50 takes the place of its first note, hence 50 and 50
    // + 7 = 57, three times each.
    std::sort (notes.begin(), notes.end());
    EXPECT_EQ (notes, (std::vector<int> { 50, 50, 50, 57, 57, 57 })) << "the chord's second note sounds 7 above";
    // The sides -1, 0 and 1 each appear twice, once for each chord note.
    std::sort (sides.begin(), sides.end());
    EXPECT_EQ (sides, (std::vector<int> { -1, -1, 0, 0, 1, 1 }));

    // Freed voices give every copy's record back.
    timbre.allocator->killAll();
    EXPECT_EQ (timbre.records.getNumFree(), freeRecords);
}

TEST (TimbreVoiceAllocator, PedalsHoldAtTheirThresholdsAndSostenutoUnderTheDamperCapturesEveryNote)
{
    struct Case
    {
        int controller, value, expectedList;
    };
    // The damper holds from 80 (not 64); the sostenuto pedal from 64.
    for (const auto& c : { Case { 64, 79, TimbreVoiceAllocator::released }, Case { 64, 80, TimbreVoiceAllocator::damperHeld },
                           Case { 66, 63, TimbreVoiceAllocator::released }, Case { 66, 64, TimbreVoiceAllocator::sostenutoHeld } })
    {
        // A fresh timbre for each case, so that no pedal position or note is carried over.
        TestTimbre timbre;
        timbre.noteOn (60);
        timbre.settle();
        // The pedal goes down while the key is held. It is the note-off after it that decides the
        // list: damper 79 lets the note go to the released list, 80 keeps it.
        timbre.controller (c.controller, c.value);
        timbre.noteOff (60);
        EXPECT_EQ (timbre.holdingNotes (c.expectedList), std::vector<int> { 60 }) << "controller " << c.controller << " value " << c.value;

        // In the two cases below the threshold the note is released already and has to stay so.
        timbre.controller (c.controller, 0);
        EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::released), std::vector<int> { 60 }) << "pedal up releases";
    }

    // Sostenuto pressed while the damper is down captures every note, also one struck later;
    // pressed alone it captures only the keys held at that moment.
    TestTimbre timbre;
    // The damper goes down before the sostenuto pedal, and the key is struck after both, which is
    // the case that sostenuto alone would not capture.
    timbre.controller (64, 127);
    timbre.controller (66, 127);
    timbre.noteOn (72);
    timbre.settle();
    timbre.noteOff (72);
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::sostenutoHeld), std::vector<int> { 72 });
    // Lifting the damper must not release the note, because the sostenuto pedal still holds it.
    timbre.controller (64, 0);
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::sostenutoHeld), std::vector<int> { 72 });
    timbre.controller (66, 0);
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::released), std::vector<int> { 72 });

    // Now the sostenuto pedal is pressed with the damper up. Key 74 comes after it and is not
    // captured, so it joins 72 on the released list, in order of release.
    timbre.controller (66, 127);
    timbre.noteOn (74);
    timbre.settle();
    timbre.noteOff (74);
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::released), (std::vector<int> { 72, 74 }));
}

// At most three clusters sound the same key. A fourth note-on cuts one of them, or takes one over
// where reuse is allowed.
TEST (TimbreVoiceAllocator, TheFourthSameNoteClusterCutsTheQuietestOldestOnTies)
{
    {
        // All three sound equally: the oldest goes.
        TestTimbre timbre;
        // Without note-offs in between, each note-on keeps a key-held cluster of its own.
        for (int i = 0; i < 3; ++i)
            timbre.noteOn (60);
        timbre.settle();
        // The list runs from the oldest to the newest, which is what the indices below rely on.
        const auto before = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
        ASSERT_EQ (before.size(), 3u);
        timbre.noteOn (60);
        EXPECT_EQ (timbre.holdingList (TimbreVoiceAllocator::cut), std::vector<VoiceCluster*> { before[0] });
        // The cut cluster no longer counts: four were started and one was cut.
        EXPECT_EQ (timbre.allocator->countNoteClusters (60), 3);
    }
    {
        // The oldest has a voice still waiting for its delay, which counts as loudest: the
        // quietest is the second.
        TestTimbre timbre;
        // Holds for the first note alone, since the delay is set back to 0 before the other two
        // are played.
        set (timbre.patch (0).getDelay(), 10000);
        timbre.noteOn (60);
        set (timbre.patch (0).getDelay(), 0);
        timbre.noteOn (60);
        timbre.noteOn (60);
        timbre.settle();
        const auto before = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
        ASSERT_EQ (before.size(), 3u);
        ASSERT_EQ (TestTimbre::voicesOf (*before[0]).front()->getState(), Voice::prepared);
        timbre.noteOn (60);
        EXPECT_EQ (timbre.holdingList (TimbreVoiceAllocator::cut), std::vector<VoiceCluster*> { before[1] });
    }
    {
        // With poly reuse the fourth re-pitches the oldest of the three instead; with Single
        // Trigger already the second does.
        TestTimbre timbre;
        // Level 2 allows reuse in poly mode. The reused cluster moves to the end of the list, so
        // the order 0, 1, 2 becomes 1, 2, 0 and nothing is cut.
        timbre.patch (0).reuseLevel = 2;
        for (int i = 0; i < 3; ++i)
            timbre.noteOn (60);
        timbre.settle();
        const auto before = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
        timbre.noteOn (60);
        const auto after = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
        EXPECT_EQ (after, (std::vector<VoiceCluster*> { before[1], before[2], before[0] }));
        EXPECT_TRUE (timbre.holdingList (TimbreVoiceAllocator::cut).empty());

        // With Single Trigger one cluster for each key is the limit, so the second 64 takes over
        // the first.
        set (timbre.assign().getSingleTrigger(), 1);
        timbre.noteOn (64);
        timbre.settle();
        timbre.noteOn (64);
        EXPECT_EQ (timbre.allocator->countNoteClusters (64), 1);
    }
}

// A note-off must not overtake the note-on it belongs to. It claims the queued note-on, takes the
// stamp right after it, and is handled one period later.
TEST (TimbreVoiceAllocator, ANoteOffWhileItsNoteOnIsQueuedFollowsItWithTheNextStamp)
{
    TestTimbre timbre;
    timbre.registry.pendingNoteOns = 1; // another timbre's note-on waits: this one queues behind it
    timbre.noteOn (60);
    ASSERT_EQ (timbre.allocator->getNumQueuedEvents(), 1);
    // Leaves one pending note-on in the registry, which the first period below brings down to 0.
    timbre.registry.pendingNoteOns = 1;

    timbre.noteOff (60);
    ASSERT_EQ (timbre.allocator->getNumQueuedEvents(), 2);
    // Compared relative to this stamp, so the test does not depend on where the numbering stands.
    const auto onStamp = timbre.allocator->getQueuedEvent (0).stamp;
    EXPECT_TRUE (timbre.allocator->getQueuedEvent (0).claimedByNoteOff);
    EXPECT_EQ (timbre.allocator->getQueuedEvent (1).stamp, onStamp + 1);
    EXPECT_TRUE (timbre.allocator->getQueuedEvent (1).fromMidiQueue);

    // A second note-off finds no unclaimed note-on and is dropped.
    timbre.noteOff (60);
    EXPECT_EQ (timbre.allocator->getNumQueuedEvents(), 2);

    // One event for each period: after this one the key is held although its note-off is already
    // waiting, and the release follows in the next.
    timbre.period(); // the note-on starts
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::keyHeld), std::vector<int> { 60 });
    EXPECT_EQ (timbre.registry.pendingNoteOns.load(), 0);
    timbre.period(); // then the note-off releases it
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::released), std::vector<int> { 60 });
    EXPECT_EQ (timbre.allocator->getNumQueuedEvents(), 0);
}

// Two ways for a note-off to meet a voice that has not sounded yet. A delayed voice is dropped for
// good, whereas a voice set to trigger on key-off is started by it.
TEST (TimbreVoiceAllocator, ADelayedVoiceReleasedBeforeItsDelayIsFreedAndAKeyOffVoiceSoundsOnRelease)
{
    TestTimbre timbre;
    set (timbre.patch (0).getDelay(), 10000);
    timbre.noteOn (60);
    timbre.period();
    EXPECT_EQ (timbre.allocator->getNumDelayedStarts(), 1);
    // The delay is still running, so the voice goes straight back to the pool without a release
    // phase. It was the last one, which the sounding state counts once.
    timbre.noteOff (60);
    EXPECT_EQ (timbre.voicesInUse(), 0);
    EXPECT_EQ (timbre.allocator->getVoiceCount(), 0);
    EXPECT_EQ (timbre.allocator->getNumDelayedStarts(), 0);
    EXPECT_EQ (timbre.sounding.lastVoiceGoneCount, 1);

    set (timbre.patch (0).getDelay(), 0);
    set (timbre.patch (0).getTriggerOnKeyOff(), 1);
    timbre.noteOn (62);
    timbre.settle();
    auto* cluster = timbre.holdingList (TimbreVoiceAllocator::keyHeld).at (0);
    auto* voice = TestTimbre::voicesOf (*cluster).at (0);
    // Settling has started nothing: while the key is down the voice stays prepared.
    EXPECT_EQ (voice->getState(), Voice::prepared);
    timbre.noteOff (62, 100);
    timbre.settle();
    EXPECT_EQ (voice->getState(), Voice::sounding);
    // The voice is expected to report 64 here, not the 100 that the note-off carried.
    EXPECT_EQ (voice->getReleaseVelocity(), 64);
}

TEST (TimbreVoiceAllocator, VoicesOfABusyPerformanceWaitInTheStartRing)
{
    TestTimbre timbre;
    timbre.noteOn (60);
    timbre.noteOn (64);
    // The timbre has not settled, so both voices are still prepared and queued in the start ring.
    const auto clusters = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
    ASSERT_EQ (clusters.size(), 2u);
    auto* first = TestTimbre::voicesOf (*clusters[0]).at (0);
    auto* second = TestTimbre::voicesOf (*clusters[1]).at (0);
    ASSERT_EQ (timbre.pool.getStartRing().size(), 2u);

    timbre.sounding.busy = true;
    // While the performance is busy nothing starts, and the voices must stay in the ring, or they
    // would be lost once it is free again.
    EXPECT_EQ (timbre.pool.startPendingVoices(), 0);
    EXPECT_EQ (first->getState(), Voice::prepared);
    EXPECT_EQ (timbre.pool.getStartRing().size(), 2u);

    // Without headroom figures one voice starts a period, the older first.
    timbre.sounding.busy = false;
    EXPECT_EQ (timbre.pool.startPendingVoices(), 1);
    EXPECT_EQ (first->getState(), Voice::sounding);
    EXPECT_EQ (timbre.pool.startPendingVoices(), 1);
    EXPECT_EQ (second->getState(), Voice::sounding);
}

// The score is the raw level less 0.125 for each unit of density, times a factor for the kind: 1
// for kind 0, 1.5 for kind 1, 2 for kind 2 and 3 for kind 4. When the asking timbre strikes the
// same key again, the score is multiplied by 0.75. The cluster with the lower score is the cheaper
// one to steal.
TEST (TimbreVoiceAllocator, TheStealScoreFallsWithTheDensityOfNearbyNotesAndRisesForTheSparedKinds)
{
    struct Case
    {
        const char* name;
        std::vector<int> notes; // the first is the scored cluster's note
        std::int32_t kind;
        bool askingTimbre;
        int requestedNote;
        float expected;
    };
    // Voices that have not started give the raw level 1; one note alone in its band has a
    // density of 1 (4 / 4), so its score starts from 1 - 0.125.
    const Case cases[] {
        { "alone, kind 0", { 60 }, 0, false, 60, 0.875f },
        { "released, kind 1", { 60 }, 1, false, 60, 0.875f * 1.5f },
        { "pedal-held, kind 2", { 60 }, 2, false, 60, 0.875f * 2.0f },
        { "key-held, kind 4", { 60 }, 4, false, 60, 0.875f * 3.0f },
        { "the asking timbre's own note", { 60 }, 0, true, 60, 0.875f * 0.75f },
        { "the asking timbre, another note", { 60 }, 0, true, 61, 0.875f },
        { "two in its band", { 60, 61 }, 0, false, 60, 0.75f },
        { "neighbour bands count once, whole division", { 60, 61, 48, 64 }, 0, false, 60, 0.75f },
        { "the density stops at 6", { 60, 56, 57, 58, 59, 61, 62, 63 }, 0, false, 60, 0.25f },
    };
    // The density works in quarters. For 60, 61, 48 and 64 the two notes in the band count 4 each
    // and the two neighbours 1 each; 10 / 4 is 2 in whole numbers, so the score is 1 - 0.25 =
    // 0.75. Eight notes in one band are held at 6, which leaves 1 - 0.75 = 0.25.
    for (const auto& c : cases)
    {
        TestTimbre timbre;
        for (int note : c.notes)
            timbre.noteOn (note);
        // The first cluster on the list is the first note played, so the scored note has to lead
        // each list; the next line makes sure of it.
        auto& cluster = *timbre.holdingList (TimbreVoiceAllocator::keyHeld).at (0);
        ASSERT_EQ (cluster.getNote(), c.notes.front());
        // With a null allocator no cluster counts as the asking timbre's own, so the factor 0.75
        // cannot apply.
        const auto score = cluster.computeStealScore (c.kind, c.askingTimbre ? timbre.allocator.get() : nullptr, c.requestedNote);
        EXPECT_FLOAT_EQ (score, c.expected) << c.name;
        EXPECT_FLOAT_EQ (cluster.level, score) << c.name << ": kept as the cluster's level";

        // A secondary cluster scores 0, below the other results here, whatever its kind. The flag
        // is put back before the timbre is torn down.
        cluster.secondary = true;
        EXPECT_EQ (cluster.computeStealScore (c.kind, nullptr, c.requestedNote), 0.0f) << c.name << ": a secondary cluster";
        cluster.secondary = false;
    }
}

//==============================================================================
TEST (TimbreVoiceAllocator, StealingSparesStealingPriorityProgramsAndTheLowestHeldKeyToTheLast)
{
    TestTimbre timbre (1, 8); // its program has "Stealing Priority" on
    set (timbre.assign().getStealingPriority(), 1);
    // Declared after the first timbre and so destroyed before it, as it borrows that timbre's
    // pool.
    OtherTimbre other (timbre);
    for (int note : { 60, 62, 64, 65 })
        timbre.noteOn (note);
    for (int note : { 48, 50, 52, 53 })
        other.send (0x90, note, 100);
    timbre.settle();
    // Two times four notes fill the pool, so the steals below choose among clusters of both
    // programs.
    ASSERT_EQ (timbre.voicesInUse(), 8);

    // Walks the pool's list of ending clusters and keeps those of one allocator. The list is in
    // the order of stealing, so the results also show who went first.
    auto stolenNotes = [&] (TimbreVoiceAllocator& owner) {
        std::vector<int> notes;
        for (auto* c = timbre.pool.getClusterUsage().first (VoicePool::endingList); c != nullptr; c = timbre.pool.getClusterUsage().next (*c))
            if (c->allocator == &owner)
                notes.push_back (c->getNote());
        return notes;
    };

    // Each voice costs 3 cycles: three clusters go, the other program's non-lowest keys.
    EXPECT_EQ (timbre.pool.stealForCycles (9), 3);
    // 48 is the lowest key the other program holds and is passed over while it has other keys to
    // give.
    EXPECT_EQ (stolenNotes (*other.allocator), (std::vector<int> { 50, 52, 53 }));
    EXPECT_TRUE (stolenNotes (*timbre.allocator).empty());
    EXPECT_EQ (other.allocator->countStolenClusters(), 3);

    // 3 cycles are one voice. The other program has just 48 left, and it goes before anything of
    // the protected program is touched.
    EXPECT_EQ (timbre.pool.stealForCycles (3), 1);
    EXPECT_EQ (stolenNotes (*other.allocator), (std::vector<int> { 50, 52, 53, 48 })) << "the lowest held key goes last";
    EXPECT_TRUE (stolenNotes (*timbre.allocator).empty());

    // Now the protected program alone is left with 60, 62, 64 and 65. 60 is its lowest key, so 62
    // is taken.
    EXPECT_EQ (timbre.pool.stealForCycles (3), 1);
    EXPECT_EQ (stolenNotes (*timbre.allocator), std::vector<int> { 62 }) << "then the protected program, lowest key last again";
}

TEST (TimbreVoiceAllocator, AWaitingNoteStartsTheNextPeriodAndReuseTakesTheNoteInsteadOfStealing)
{
    {
        TestTimbre timbre (1, 4); // one voice vector
        timbre.noteOn (60);
        timbre.settle();
        // Released but still sounding, so its cluster keeps the pool's one vector occupied.
        timbre.noteOff (60);
        OtherTimbre other (timbre);
        other.send (0x90, 62, 100);
        // The released cluster of the first timbre is stolen; the note waits for its vector.
        EXPECT_EQ (other.allocator->getNumQueuedEvents(), 1);
        EXPECT_EQ (timbre.pool.getClusterUsage().size (VoicePool::endingList), 1);
        EXPECT_EQ (timbre.allocator->countStolenClusters(), 1);
        EXPECT_TRUE (other.allocator->getOldestHolding (TimbreVoiceAllocator::keyHeld) == nullptr);

        // The order matters: completing the endings frees the vector, after that the queued note
        // can get a lane, and the start then turns its prepared voice into a sounding one.
        timbre.stamp.fetch_add (1);
        timbre.pool.completeEndings();
        EXPECT_EQ (other.allocator->drainQueuedEvents(), 1);
        timbre.pool.startPendingVoices();
        auto* cluster = other.allocator->getOldestHolding (TimbreVoiceAllocator::keyHeld);
        ASSERT_NE (cluster, nullptr);
        EXPECT_EQ (cluster->getNote(), 62);
        EXPECT_EQ (TestTimbre::voicesOf (*cluster).at (0)->getState(), Voice::sounding);
        // The count covers steals whose ending is still running, so it is back to 0.
        EXPECT_EQ (timbre.allocator->countStolenClusters(), 0);
        EXPECT_EQ (timbre.registry.pendingNoteOns.load(), 0);
    }
    {
        // With poly reuse the cheapest candidate of the asking timbre takes the note instead.
        TestTimbre timbre (1, 4);
        // With reuse allowed, the fifth note neither steals nor queues. It takes over the cluster
        // of 62, since 60 is spared as the lowest held key, and the new note 67 stands at the end
        // of the list.
        timbre.patch (0).reuseLevel = 2;
        for (int note : { 60, 62, 64, 65 })
            timbre.noteOn (note);
        timbre.settle();
        // Taken while four voices sound. The fifth note must leave this number as it is, since it
        // needs no new voice.
        const auto freeRecords = timbre.records.getNumFree();
        timbre.noteOn (67);
        EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::keyHeld), (std::vector<int> { 60, 64, 65, 67 }));
        EXPECT_EQ (timbre.pool.getClusterUsage().size (VoicePool::endingList), 0);
        EXPECT_EQ (timbre.allocator->getNumQueuedEvents(), 0);
        EXPECT_EQ (timbre.records.getNumFree(), freeRecords) << "the note's start records went back";
        EXPECT_EQ (timbre.voicesInUse(), 4);
    }
}

//==============================================================================
TEST (TimbreVoiceAllocator, MonoLowLastAndDuoFollowTheHeldKeys)
{
    // One key press or release, with what must sound after it. One number checks the low note; two
    // numbers check the low and the high note of a Duo cluster.
    struct Step
    {
        bool down;
        int note;
        std::vector<int> expected; // low (and high for Duo) note of the key-held cluster
    };
    struct Case
    {
        const char* name;
        int priority;
        bool legato;
        std::vector<Step> steps;
    };
    // Low keeps 60 while 64 is added and falls to 64 when 60 is let go. Last steps back through
    // the held keys, 67 to 64 to 60. Duo plays the outer keys, so 64 between 60 and 67 changes
    // nothing, while 69 replaces 67 on top.
    const std::vector<Case> cases {
        { "Low", 0, false, { { true, 60, { 60 } }, { true, 64, { 60 } }, { false, 60, { 64 } } } },
        { "Last", 2, false, { { true, 60, { 60 } }, { true, 64, { 64 } }, { true, 67, { 67 } }, { false, 67, { 64 } }, { false, 64, { 60 } } } },
        { "Duo", 3, true, { { true, 60, { 60, 60 } }, { true, 67, { 60, 67 } }, { true, 64, { 60, 67 } }, { true, 69, { 60, 69 } } } },
    };
    for (const auto& c : cases)
    {
        TestTimbre timbre;
        timbre.patch (0).reuseLevel = 1;
        timbre.patch (0).duo = true;
        // Called after the duo flag has been set, so that the rule is applied to the flag as it
        // now stands.
        timbre.program.applyDuoRule();
        set (timbre.assign().getMode(), VoiceAssignmentSettings::mono);
        set (timbre.assign().getMonoPriority(), c.priority);
        set (timbre.assign().getMonoLegato(), c.legato ? 1 : 0);
        // Makes sure the parameter took the value; had it been limited, the steps would be testing
        // another priority under this name.
        ASSERT_EQ (timbre.assign().getMonoPriority().getStoredInt(), c.priority);

        int velocity = 80;
        for (const auto& step : c.steps)
        {
            if (step.down)
                timbre.noteOn (step.note, ++velocity);
            else
                timbre.noteOff (step.note);
            timbre.settle();
            const auto held = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
            // Mono keeps a single cluster held however many keys are down, and the reads below
            // depend on there being one.
            ASSERT_EQ (held.size(), 1u) << c.name << " after note " << step.note;
            std::vector<int> notes { held[0]->getNote() };
            if (step.expected.size() > 1)
                notes.push_back (held[0]->getSecondNote());
            EXPECT_EQ (notes, step.expected) << c.name << " after " << (step.down ? "pressing " : "releasing ") << step.note;
        }
    }

    // Mono Low: the return to E4 plays with the last note-on velocity, that of the masked E4.
    TestTimbre timbre;
    set (timbre.assign().getMode(), VoiceAssignmentSettings::mono);
    set (timbre.assign().getMonoPriority(), 0);
    timbre.noteOn (60, 100);
    timbre.settle();
    timbre.noteOn (64, 90);
    timbre.noteOff (60);
    timbre.settle();
    const auto held = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
    ASSERT_EQ (held.size(), 1u);
    EXPECT_EQ (held[0]->getNote(), 64);
    // Byte 2 of a note-on is its velocity: 90 came with 64 and 100 with the released 60.
    EXPECT_EQ (held[0]->noteMessage.getByte (2), 90);
}

// Legato moves the sounding cluster to the new key. The check is on identity: the same cluster,
// and the same voice still sounding, although nothing was settled after the second note.
TEST (TimbreVoiceAllocator, MonoLegatoRepitchesTheSoundingClusterWithoutANewAttack)
{
    TestTimbre timbre;
    timbre.patch (0).reuseLevel = 1;
    set (timbre.assign().getMode(), VoiceAssignmentSettings::mono);
    set (timbre.assign().getMonoLegato(), 1);
    timbre.noteOn (60);
    timbre.settle();
    auto* cluster = timbre.holdingList (TimbreVoiceAllocator::keyHeld).at (0);
    auto* voice = TestTimbre::voicesOf (*cluster).at (0);
    timbre.noteOn (64);
    EXPECT_EQ (timbre.holdingList (TimbreVoiceAllocator::keyHeld), std::vector<VoiceCluster*> { cluster });
    EXPECT_EQ (voice->getState(), Voice::sounding);
    EXPECT_EQ (voice->getNote(), 64);
    // The vector keeps one key for each lane, so the voice's own lane is the index.
    EXPECT_EQ (voice->getVoiceVector().getFloatNoteNumbers()[std::size_t (voice->getLane())], 64.0f) << "the key its lane plays";

    // Without legato a cluster that is not reusable is cut and a new one started.
    set (timbre.assign().getMonoLegato(), 0);
    // Reuse level 1 was enough for legato but not for a plain mono note, so the old cluster goes
    // to the cut list and 67 gets a new one.
    timbre.noteOn (67);
    EXPECT_EQ (timbre.holdingList (TimbreVoiceAllocator::cut), std::vector<VoiceCluster*> { cluster });
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::keyHeld), std::vector<int> { 67 });
}

TEST (TimbreVoiceAllocator, EachVoiceLaneAnswersTheKeyItsVoicePlaysWithItsChordOffset)
{
    // What key-following modulators read of a voice vector: a lane's played key, 69 before any.
    TestTimbre timbre;
    auto& chord = timbre.assign().getChordProcessor();
    set (chord.getEnable(), 1);
    chord.getNotes().setNumChildren (2);
    set (dynamic_cast<NoteAndVelocity&> (*chord.getNotes().getChild (0)).getNoteParameter(), 60);
    set (dynamic_cast<NoteAndVelocity&> (*chord.getNotes().getChild (1)).getNoteParameter(), 67);
    timbre.noteOn (50);
    timbre.settle();
    const auto voices = TestTimbre::voicesOf (*timbre.holdingList (TimbreVoiceAllocator::keyHeld).at (0));
    ASSERT_EQ (voices.size(), 2u);
    // The two copies may sit in any lanes of their vectors, so each key is read through its own
    // voice and the result is sorted before it is compared.
    std::vector<float> keys;
    for (auto* voice : voices)
        keys.push_back (voice->getVoiceVector().getFloatNoteNumbers()[std::size_t (voice->getLane())]);
    std::sort (keys.begin(), keys.end());
    EXPECT_EQ (keys, (std::vector<float> { 50.0f, 57.0f }));

    // The remaining lanes of that vector belong to no sounding voice and must still give 69, so
    // playing a note changes the keys of its own lanes and no others.
    auto& vector = voices[0]->getVoiceVector();
    for (std::int32_t lane = 0; lane < 4; ++lane)
    {
        if (vector.getVoice (lane).getState() != Voice::sounding)
        {
            EXPECT_EQ (vector.getFloatNoteNumbers()[std::size_t (lane)], 69.0f) << "lane " << lane << " plays nothing";
        }
    }
}

// A cluster can take a new note only if it has as many voices as the note now needs. The first
// repeat finds a match and keeps the cluster; after the change from one unison voice to two, the
// old cluster is cut and a new one is built.
TEST (TimbreVoiceAllocator, AChangedUnisonCountPreventsReuse)
{
    TestTimbre timbre;
    timbre.patch (0).reuseLevel = 2;
    set (timbre.assign().getSingleTrigger(), 1);
    timbre.noteOn (60);
    timbre.settle();
    auto* first = timbre.holdingList (TimbreVoiceAllocator::keyHeld).at (0);
    timbre.noteOn (60);
    EXPECT_EQ (timbre.holdingList (TimbreVoiceAllocator::keyHeld), std::vector<VoiceCluster*> { first }) << "re-pitched";

    set (timbre.assign().getNumUnisonVoices(), 2);
    timbre.noteOn (60);
    EXPECT_EQ (timbre.holdingList (TimbreVoiceAllocator::cut), std::vector<VoiceCluster*> { first });
    const auto held = timbre.holdingList (TimbreVoiceAllocator::keyHeld);
    ASSERT_EQ (held.size(), 1u);
    EXPECT_NE (held[0], first);
    EXPECT_EQ (held[0]->signature.unisonVoices, 2);
}

// Released clusters count towards the limit of 2 until they are cut. Note 64 would be the third,
// so 60, the older released one, goes; 65 sends off 62. When 67 comes nothing released is left,
// and the oldest held key, 64, has to go.
TEST (TimbreVoiceAllocator, MaxNotesCutsReleasedClustersBeforeKeyHeldOnes)
{
    TestTimbre timbre;
    set (timbre.assign().getMaxNumNotes(), 2);
    timbre.noteOn (60);
    timbre.noteOn (62);
    timbre.settle();
    timbre.noteOff (60);
    timbre.noteOff (62);
    timbre.noteOn (64);
    timbre.settle();
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::cut), std::vector<int> { 60 });
    timbre.noteOn (65);
    timbre.settle();
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::cut), (std::vector<int> { 60, 62 }));
    timbre.noteOn (67);
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::cut), (std::vector<int> { 60, 62, 64 }));
    EXPECT_EQ (timbre.holdingNotes (TimbreVoiceAllocator::keyHeld), (std::vector<int> { 65, 67 }));
}
} // namespace CorvaneTest

namespace CorvaneTest
{
TEST (StealRequest, IsSatisfiedCountsTheLanesThePatchAlreadyPaysFor)
{
    TestTimbre timbre;
    // A reference to the patch's own counts, so the lane numbers set in the loop are seen by the
    // request, which points to the same patch.
    auto& lists = timbre.patch (0).getVectorLists();
    PatchRequest request { &timbre.patch (0) };
    request.recordCount = 1;

    struct Case
    {
        const char* name;
        std::int32_t usedLanes, cycles, vectors, buffers, maxVoices, stolen;
        bool noteTaken, expected;
    };
    // A shortage of vectors is covered when the patch already has lanes in use and one is free
    // beside them; with no lane used there is no such vector. Missing buffers or cycles are not
    // covered that way. Reaching the voice limit, 2 stolen of 2, or having placed the note ends
    // the search even while something is short. A limit of 0 does not count as reached.
    const Case cases[] {
        { "a free lane of a paid vector", 2, 0, 1, 0, 0, 0, false, true },
        { "no paid vector", 0, 0, 1, 0, 0, 0, false, false },
        { "buffers still short", 2, 0, 1, 1, 0, 0, false, false },
        { "only buffers short", 2, 0, 0, 1, 0, 0, false, false },
        { "nothing short", 0, 0, 0, 0, 0, 0, false, true },
        { "cycles short", 0, 5, 0, 0, 0, 0, false, false },
        { "voice limit reached", 0, 5, 1, 0, 2, 2, false, true },
        { "note taken", 0, 5, 1, 1, 0, 0, true, true },
    };
    for (const auto& c : cases)
    {
        lists.voicesInUse = c.usedLanes;
        StealRequest steal;
        steal.requests = &request;
        steal.requestCount = 1;
        steal.cyclesShort = c.cycles;
        steal.vectorsShort = c.vectors;
        steal.buffersShort = c.buffers;
        steal.maxVoices = c.maxVoices;
        steal.stolenCount = c.stolen;
        steal.noteTaken = c.noteTaken;
        EXPECT_EQ (steal.isSatisfied(), c.expected) << c.name;
    }
    // No voice really uses these lanes, so the count goes back to 0 before the timbre is
    // destroyed.
    lists.voicesInUse = 0;
}
} // namespace CorvaneTest

namespace CorvaneTest
{
TEST (TimbreVoiceAllocator, ReleasedVoicesAreCountedUntilTheyAreFreedOrPlayANoteAgain)
{
    TestTimbre timbre;
    // Both settings are needed for the repeated 60 further down to take over its released cluster
    // instead of getting a new one.
    timbre.patch (0).reuseLevel = 2;
    set (timbre.assign().getSingleTrigger(), 1);
    auto& allocator = *timbre.allocator;
    timbre.noteOn (60);
    timbre.noteOn (62);
    timbre.settle();
    ASSERT_EQ (allocator.getVoiceCount(), 2);
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 0);

    // A pedal-held note is not released yet; the pedal's release counts it.
    timbre.controller (64, 127);
    timbre.noteOff (60);
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 0);
    timbre.controller (64, 0);
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 1);
    timbre.noteOff (62);
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 2);

    // Released before its start: counted once, also after the start releases it.
    timbre.noteOn (64);
    // The voice has not been started yet, as nothing settled in between. It counts as released
    // from here on, which makes three.
    timbre.noteOff (64);
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 3);
    timbre.settle();
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 3);
    EXPECT_EQ (allocator.getVoiceCount(), 3);

    // The note struck again re-pitches its released cluster: that voice plays a held note.
    timbre.noteOn (60);
    // No voice was added, so the total stays at 3, while the one that plays again leaves the
    // released count, 3 - 1 = 2.
    EXPECT_EQ (allocator.getVoiceCount(), 3);
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 2);

    // A freed voice leaves both counts.
    auto released = timbre.holdingList (TimbreVoiceAllocator::released);
    // Stops here on an empty list, because the next line takes its first element.
    ASSERT_FALSE (released.empty());
    timbre.pool.freeVoice (*TestTimbre::voicesOf (*released.front()).front(), false);
    // The freed voice was a released one, so both counts fall by one: 3 to 2 and 2 to 1.
    EXPECT_EQ (allocator.getVoiceCount(), 2);
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 1);
}
} // namespace CorvaneTest
