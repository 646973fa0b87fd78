/*
 * Feeds keys to an arpeggiator engine and compares the notes it plays, and their timing, with
 * values worked out by hand. The rig joins the engine to a recording owner: keys go in through
 * press, run advances the engine and then the owner's clock, and the engine's callbacks store each
 * note with that clock. A change to the pending settings is taken over by the next advance once
 * `changed` is set, so tests edit, set the flag and then advance, with 0 ticks if no time may
 * pass. Step counts rest on 120 ticks to a 1/16 step.
 */
#include "Sequencing/Arpeggiator/ArpEventPool.h"
#include "Sequencing/Arpeggiator/Arpeggiator.h"
#include "Sequencing/Arpeggiator/ArpeggiatorOwner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;

namespace
{
constexpr int C4 = 60, E4 = 64, G4 = 67;

// Records what the engine plays, with the tick of each note.
struct RecordingOwner : ArpeggiatorOwner
{
    struct Note
    {
        bool on;
        int key;
        int tick;
    };

    void noteOn (std::int32_t key, std::int32_t) override { notes.push_back ({ true, key, now }); }
    void noteOff (std::int32_t key, std::int32_t) override { notes.push_back ({ false, key, now }); }
    double getSyncOffset() const override { return 0.0; }
    std::int32_t getSubRateTick() const override { return subRateTick; }
    // Reports that there is no phase to align to and leaves the out value untouched, so steps are
    // timed from the engine's own start.
    bool findSyncPhase (std::int32_t, std::int32_t, double&) const override { return false; }

    std::vector<int> onKeys() const
    {
        std::vector<int> keys;
        for (const auto& n : notes)
            if (n.on)
                keys.push_back (n.key);
        return keys;
    }

    std::vector<Note> notes;
    int now = 0;
    // The time by which the engine judges the latch window. Unlike `now` it does not move in run;
    // a test sets it by hand before pressing keys.
    int subRateTick = 0;
};

struct Rig
{
    explicit Rig (int mode = 0, int octaves = 0, int gate = 80)
    {
        arp.setOwner (&owner);
        auto& s = arp.getPendingSettings();
        s.mode = static_cast<std::uint16_t> (mode);
        s.octaves = octaves;
        s.gate = static_cast<std::uint8_t> (gate);
        s.velocityBottom = 0;
        // Has to be set before the advance below, which otherwise has no sign that the settings
        // differ.
        s.changed = 1;
        arp.advance (0); // takes the settings over
        arp.start();
    }

    // Presses all keys at the same moment, as no advance comes between them. The two out values of
    // noteOn are dropped here.
    void press (std::initializer_list<int> keys)
    {
        for (int key : keys)
        {
            bool restarted = false;
            double offset = 0.0;
            arp.noteOn (key, 100, restarted, 0, offset);
        }
    }

    // One engine tick at a time, as a slow tempo would give.
    void run (int ticks)
    {
        // The clock moves after the advance, so a note from the first advance is recorded at tick
        // 0 and the next step at tick 120.
        for (int i = 0; i < ticks; ++i)
        {
            arp.advance (1);
            ++owner.now;
        }
    }

    // The first `count` notes played, one step (120 ticks at 1/16) each.
    std::vector<int> play (std::initializer_list<int> keys, std::size_t count)
    {
        press (keys);
        // Steps start at 0, 120, 240 and so on, so three notes need 360 advances, ticks 0 to 359.
        run (static_cast<int> (count) * 120);
        auto played = owner.onKeys();
        // The min lets resize shorten the list but not pad it with zeros, so a missing note shows
        // up as a shorter list.
        played.resize (std::min (played.size(), count));
        return played;
    }

    // Declared before the engine, so it is destroyed after it and the engine's owner pointer stays
    // valid to the end.
    RecordingOwner owner;
    Arpeggiator arp { nullptr };
};
} // namespace

TEST (ArpeggiatorEngine, TheFourOrderedModesFollowTheirTables)
{
    struct Case
    {
        int mode;
        int octaves;
        std::vector<int> keys;
        std::vector<int> cycle;
    };
    // `octaves` counts the octaves added above the played one: 1 turns 60 64 67 into those three
    // plus 72 76 79. Mode 2 turns round without repeating the end notes, mode 3 plays both ends
    // twice.
    const std::vector<Case> cases {
        { 0, 0, { C4, E4, G4 }, { 60, 64, 67 } },
        { 0, 1, { C4, E4, G4 }, { 60, 64, 67, 72, 76, 79 } },
        { 1, 0, { C4, E4, G4 }, { 67, 64, 60 } },
        { 1, 1, { C4, E4, G4 }, { 79, 76, 72, 67, 64, 60 } },
        { 2, 0, { C4, E4, G4 }, { 60, 64, 67, 64 } },
        { 2, 1, { C4, E4, G4 }, { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64 } },
        { 3, 0, { C4, E4, G4 }, { 60, 64, 67, 67, 64, 60 } },
        { 3, 1, { C4, E4, G4 }, { 60, 64, 67, 72, 76, 79, 79, 76, 72, 67, 64, 60 } },
        { 0, 2, { C4 }, { 60, 72, 84 } },
        { 1, 2, { C4 }, { 84, 72, 60 } },
        { 2, 2, { C4 }, { 60, 72, 84, 72 } },
        { 3, 2, { C4 }, { 60, 72, 84, 84, 72, 60 } },
    };

    for (const auto& c : cases)
    {
        Rig rig (c.mode, c.octaves);
        // Keys pressed in another order still play sorted.
        std::vector<int> keys (c.keys.rbegin(), c.keys.rend());
        rig.press ({});
        for (int key : keys)
            rig.press ({ key });
        // Two full cycles and one step more: a cycle of 3 runs 840 ticks, with steps at 0 to 720,
        // which gives 7 notes. The last one shows that the second cycle wraps to its start too.
        rig.run (static_cast<int> (c.cycle.size()) * 2 * 120 + 120);

        auto expected = c.cycle;
        expected.insert (expected.end(), c.cycle.begin(), c.cycle.end());
        expected.push_back (c.cycle.front());
        auto played = rig.owner.onKeys();
        played.resize (std::min (played.size(), expected.size()));
        EXPECT_EQ (played, expected) << "mode " << c.mode << ", octaves " << c.octaves + 1 << ", keys " << c.keys.size();
    }
}

TEST (ArpeggiatorEngine, RandomPlaysHeldKeysWithinItsOctaves)
{
    Rig rig (4, 1);
    rig.press ({ C4, E4, G4 });
    // 40 steps of 120 ticks. The order is random, so the check is that each key is a held one or
    // its octave above.
    rig.run (120 * 40);
    const auto played = rig.owner.onKeys();
    ASSERT_GE (played.size(), 39u);
    for (int key : played)
        EXPECT_TRUE (key == 60 || key == 64 || key == 67 || key == 72 || key == 76 || key == 79) << key;
}

TEST (ArpeggiatorEngine, KeysRaisedPastTheTopFoldIntoTheLastOctave)
{
    // Octaves are taken off until the key fits in 0 to 127: 144 - 24 = 120, 128 - 12 = 116, while
    // 127 fits as it is.
    EXPECT_EQ (ArpEngine::foldKey (144), 120);
    EXPECT_EQ (ArpEngine::foldKey (128), 116);
    EXPECT_EQ (ArpEngine::foldKey (127), 127);

    Rig rig (0, 2);
    // The three octaves ask for 120, 132 and 144, and the last two fold back to 120.
    EXPECT_EQ (rig.play ({ 120 }, 3), (std::vector<int> { 120, 120, 120 }));
}

TEST (ArpeggiatorEngine, GateHundredEndsAtTheNextStepAndGateZeroAtItsStart)
{
    for (int gate : { 100, 0, 50 })
    {
        Rig rig (0, 0, gate);
        rig.press ({ C4, E4 });
        rig.run (3 * 120);
        const auto& notes = rig.owner.notes;
        ASSERT_GE (notes.size(), 4u) << gate;
        EXPECT_TRUE (notes[0].on);
        EXPECT_EQ (notes[0].key, C4);
        EXPECT_FALSE (notes[1].on);
        EXPECT_EQ (notes[1].key, C4);
        // Gate 100 ends the note exactly at the next step, gate 0 at its own start.
        const int expectedLength = gate * 120 / 100;
        // At gate 100 the off falls on tick 120 together with the next on, and must still be
        // recorded before it; the fixed indexes check that order.
        EXPECT_EQ (notes[1].tick - notes[0].tick, expectedLength) << gate;
        EXPECT_TRUE (notes[2].on);
        EXPECT_EQ (notes[2].key, E4);
        EXPECT_EQ (notes[2].tick - notes[0].tick, 120) << gate;
    }
}

TEST (ArpeggiatorEngine, SwingMovesOddStepsByUpToAWholeStep)
{
    for (int swing : { 100, -100, 50 })
    {
        // A gate of 10 ends notes after 12 ticks, well before the next step unless swing pulls
        // that step forward.
        Rig rig (0, 0, 10);
        auto& s = rig.arp.getPendingSettings();
        s.swing = static_cast<std::int8_t> (swing);
        s.changed = 1;
        rig.press ({ C4, E4, G4 });
        rig.run (4 * 120);
        std::vector<int> ticks;
        for (const auto& n : rig.owner.notes)
            if (n.on)
                ticks.push_back (n.tick);
        ASSERT_GE (ticks.size(), 3u) << swing;
        // One advance per tick: a step on the same time as the one before comes one advance later.
        EXPECT_NEAR (ticks[1] - ticks[0], 120 + 60 * swing / 50, 1) << swing;
        EXPECT_NEAR (ticks[2] - ticks[0], 240, 1) << swing;
    }
}

TEST (ArpeggiatorEngine, NoKeysKeepTheClockRunningAndTheFirstKeyRestartsIt)
{
    Rig rig;
    rig.run (1000);
    EXPECT_TRUE (rig.owner.notes.empty());

    rig.press ({ E4 });
    EXPECT_TRUE (rig.owner.notes.empty()); // the first note comes with the next advance
    // 1000 ticks is 8 steps and 40 ticks, so a clock that merely ran on would play at 1080. A note
    // in this single advance proves the restart.
    rig.run (1);
    ASSERT_EQ (rig.owner.onKeys(), (std::vector<int> { E4 }));
}

TEST (ArpeggiatorEngine, LatchKeepsTheChordUntilAKeyComesAfterTheWindow)
{
    Rig rig;
    auto& s = rig.arp.getPendingSettings();
    s.latch = 1;
    s.changed = 1;
    // Latch must be in force before the first key, or the releases below would empty the chord.
    rig.arp.advance (0);

    rig.owner.subRateTick = 100;
    rig.press ({ C4, E4 });
    rig.owner.subRateTick = 110;
    rig.press ({ G4 }); // within the window: the same chord
    for (int key : { C4, E4, G4 })
        rig.arp.noteOff (key, 64);
    rig.run (6 * 120);
    EXPECT_EQ (rig.owner.onKeys(), (std::vector<int> { C4, E4, G4, C4, E4, G4 })) << "released keys keep playing";

    rig.owner.notes.clear();
    // 38 ticks after the last key, one more than the window allows, so 72 starts a new chord.
    rig.owner.subRateTick = 110 + 38;
    rig.press ({ 72 });
    rig.run (3 * 120);
    EXPECT_EQ (rig.owner.onKeys(), (std::vector<int> { 72, 72, 72 })) << "a key after 37 ticks replaces the chord";

    // Turning latch off drops the released keys at the next advance.
    rig.owner.subRateTick += 10;
    // Only 10 ticks after 72, so C4 joins it. 72 is then released but still latched, and would
    // sound below if turning latch off did not drop it.
    rig.press ({ C4 });
    rig.arp.noteOff (72, 64);
    s.latch = 0;
    s.changed = 1;
    rig.owner.notes.clear();
    rig.run (2 * 120);
    EXPECT_EQ (rig.owner.onKeys(), (std::vector<int> { C4, C4 }));
}

TEST (ArpeggiatorEngine, KeysOutsideTheScanZonePassOnBothWays)
{
    Rig rig;
    auto& s = rig.arp.getPendingSettings();
    s.keyBottom = 48;
    s.keyTop = 72;
    s.changed = 1;
    rig.arp.advance (0);

    bool restarted = false;
    double offset = 0.0;
    // The return value tells whether the caller should pass the key on. Key 30 lies below the zone
    // and passes, while C4 is consumed and restarts the engine.
    EXPECT_TRUE (rig.arp.noteOn (30, 100, restarted, 0, offset));
    EXPECT_FALSE (rig.arp.noteOn (C4, 100, restarted, 0, offset)) << "consumed while the engine runs with keyboard off";
    EXPECT_TRUE (restarted);
    EXPECT_TRUE (rig.arp.noteOff (30, 64));
    EXPECT_FALSE (rig.arp.noteOff (C4, 64));

    rig.arp.stop();
    EXPECT_TRUE (rig.arp.noteOn (C4, 100, restarted, 0, offset)) << "a stopped engine passes every key on";
    EXPECT_TRUE (rig.arp.noteOff (C4, 64));
}

TEST (ArpeggiatorEngine, PlayingTakesNoEventsFromThePoolAfterItsShare)
{
    auto shared = std::make_shared<ArpEventPool> (64);
    // Stays valid after the inner block, because `shared` still holds the pool when the engine has
    // gone.
    auto& pool = *shared;
    {
        RecordingOwner owner;
        Arpeggiator arp (shared);
        arp.setOwner (&owner);
        EXPECT_EQ (pool.getNumFree(), 64 - ArpEventPool::shareSize);
        arp.start();
        bool restarted = false;
        double offset = 0.0;
        for (int key = 40; key < 100; ++key)
            arp.noteOn (key, 100, restarted, 0, offset);
        for (int i = 0; i < 5000; ++i)
        {
            // Makes the engine take its settings over again in every round, so that path is
            // covered by the pool check as well.
            arp.getPendingSettings().changed = 1;
            // 7 does not divide 120, so steps fall inside an advance. 5000 rounds make 35000
            // ticks, about 290 steps.
            arp.advance (7);
        }
        EXPECT_GT (owner.onKeys().size(), 100u);
    }
    // The engine's destructor has given its share back, and the pool has neither grown nor run
    // short.
    EXPECT_EQ (pool.getNumFree(), 64);
    EXPECT_EQ (pool.getNumEvents(), 64);
    EXPECT_EQ (pool.getNumShortages(), 0);
}
