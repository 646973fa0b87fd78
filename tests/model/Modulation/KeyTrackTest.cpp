/*
 * Drives a key curve and a per-note table through direct evaluation, lane processing and storage.
 * The curve cases read the result at chosen keys, then run four fake voices through a block and
 * look at its output lanes. Parameters take integers, with slopes and table entries counted in
 * hundredths, and each key is clamped against its neighbours, so the order in which keys are set
 * matters. The table cases rely on what the block keeps between calls.
 */
#include "FakeModulationData.h"

#include "Modulation/KeyTrack/KeyTrack.h"
#include "Modulation/KeyTrack/NoteTable.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }
} // namespace

TEST (KeyTrackTest, DefaultLineThroughMiddleC)
{
    KeyTrack keyTrack;
    // The default line is (key - 60) / 60, clamped to -1..1: key 36 gives -24 / 60 = -0.4, while
    // key 127 would give 67 / 60 and stops at 1. Keys are not rounded, so 61.5 gives 1.5 / 60 =
    // 0.025.
    const struct { float key, value; } cases[] { { 60.0f, 0.0f }, { 30.0f, -0.5f }, { 36.0f, -0.4f }, { 84.0f, 0.4f },
                                                 { 0.0f, -1.0f }, { 120.0f, 1.0f },  { 127.0f, 1.0f },  { 61.5f, 0.025f } };
    for (const auto& c : cases)
        EXPECT_NEAR (keyTrack.evaluate (c.key), c.value, 1e-6f) << c.key;

    FakeVoices voices;
    voices.keys = { 60.0f, 30.0f, 127.0f, 84.0f };
    BlockStorage storage;
    auto* block = keyTrack.createSubRateParams (storage.bytes);
    // A lane takes part when its mask is -1, all bits set. Lane 3 holds key 84, which would give
    // 0.4, so the 0 expected there shows the mask at work.
    keyTrack.process (voices, *block, { -1, -1, -1, 0 });
    EXPECT_NEAR (block->outputs[0].value[1], -0.5f, 1e-6f);
    EXPECT_EQ (block->outputs[0].value[2], 1.0f);
    EXPECT_EQ (block->outputs[0].value[3], 0.0f); // outside the mask
    EXPECT_EQ (block->outputs[0].companion, (ModulatorBaseSubRateParams::FloatLanes {}));
}

TEST (KeyTrackTest, InfiniteSlopesJumpAndDisableTheOuterSegment)
{
    KeyTrack keyTrack;
    // 1200 is still a finite slope of 12.00, or 12 / 60 = 0.2 a key; one step further means
    // infinite. The curve then reaches 1 right above the middle key, which leaves the high key and
    // the slope beyond it nothing to do.
    set (keyTrack.getSlopeParameter (2), 1201);
    EXPECT_EQ (keyTrack.getSlopeParameter (2).getTextForValue (keyTrack.getSlopeParameter (2).getValue()), "+Inf");
    EXPECT_EQ (keyTrack.evaluate (61.0f), 1.0f);
    EXPECT_FALSE (keyTrack.getHighKeyParameter().isEnabled());
    EXPECT_FALSE (keyTrack.getSlopeParameter (3).isEnabled());
    EXPECT_TRUE (keyTrack.getLowKeyParameter().isEnabled());

    set (keyTrack.getSlopeParameter (2), 1200); // 12.00 is finite: clamps after five keys
    EXPECT_TRUE (keyTrack.getHighKeyParameter().isEnabled());
    EXPECT_NEAR (keyTrack.evaluate (64.0f), 0.8f, 1e-6f);
    EXPECT_EQ (keyTrack.evaluate (66.0f), 1.0f);

    set (keyTrack.getSlopeParameter (2), 100);
    set (keyTrack.getSlopeParameter (3), -1201); // only above "High Key"
    EXPECT_NEAR (keyTrack.evaluate (84.0f), 0.4f, 1e-6f);
    EXPECT_EQ (keyTrack.evaluate (85.0f), -1.0f);
}

TEST (KeyTrackTest, KeysKeepTheirOrderAlsoWhenRead)
{
    KeyTrack keyTrack;
    set (keyTrack.getLowKeyParameter(), 70);
    EXPECT_EQ (keyTrack.getLowKeyParameter().getStoredInt(), 60);
    set (keyTrack.getHighKeyParameter(), 10);
    EXPECT_EQ (keyTrack.getHighKeyParameter().getStoredInt(), 60);
    set (keyTrack.getHighKeyParameter(), 84);
    set (keyTrack.getMidKeyParameter(), 100);
    EXPECT_EQ (keyTrack.getMidKeyParameter().getStoredInt(), 84);

    // Keys placed from an all-zero start never meet the constraint on the way.
    const auto place = [] (KeyTrack& k, std::int32_t low, std::int32_t mid, std::int32_t high)
    {
        set (k.getLowKeyParameter(), 0);
        set (k.getMidKeyParameter(), 0);
        set (k.getHighKeyParameter(), high);
        set (k.getMidKeyParameter(), mid);
        set (k.getLowKeyParameter(), low);
    };
    // The two moves rule out any fixed order of setting the keys once each. Going up from 0, 1, 2,
    // a low key of 50 set first would be clamped to 1; going down from 60, 70, 80, a high key of
    // 30 set first would be clamped to 70.
    const struct { std::int32_t from[3], to[3]; } cases[] { { { 60, 70, 80 }, { 10, 20, 30 } }, { { 0, 1, 2 }, { 50, 60, 70 } } };
    for (const auto& c : cases)
    {
        KeyTrack source, read;
        place (source, c.to[0], c.to[1], c.to[2]);
        place (read, c.from[0], c.from[1], c.from[2]);
        set (source.getSlopeParameter (0), 250);
        ZubiProtocolMessage::KeyTrack message;
        source.writeToMessage (message);
        EXPECT_FLOAT_EQ (message.low_slope().value(), 2.5f);
        read.readFromMessage (message);
        EXPECT_EQ (read.getLowKeyParameter().getStoredInt(), c.to[0]);
        EXPECT_EQ (read.getMidKeyParameter().getStoredInt(), c.to[1]);
        EXPECT_EQ (read.getHighKeyParameter().getStoredInt(), c.to[2]);
        EXPECT_EQ (read.getSlopeParameter (0).getStoredInt(), 250);
    }
}

TEST (NoteTableTest, NotesReadTheirEntryAndHeldNotesKeepTheirValue)
{
    NoteTable table;
    EXPECT_EQ (table.getEntry (0).getName(), std::string ("C-1"));
    EXPECT_EQ (table.getEntry (61).getName(), std::string ("C#4"));
    EXPECT_EQ (table.getEntry (127).getName(), std::string ("G9"));
    set (table.getEntry (127), 5000);
    set (table.getEntry (60), -10000);

    FakeVoices voices;
    // Notes outside 0..127 are allowed: 200 reads entry 127, and -3 gives the 0 of an untouched
    // entry. Entries are hundredths of a percent, so 5000 reads as 0.5.
    voices.notes = { 200, 60, -3, 127 };
    BlockStorage storage;
    auto* block = table.createSubRateParams (storage.bytes);
    table.startLane (voices, *block, 0);
    EXPECT_EQ (block->outputs[0].value[0], 0.5f);
    table.process (voices, *block, allLanes);
    EXPECT_EQ (block->outputs[0].value, (ModulatorBaseSubRateParams::FloatLanes { 0.5f, -1.0f, 0.0f, 0.5f }));

    set (table.getEntry (60), 2500);
    table.process (voices, *block, allLanes);
    EXPECT_EQ (block->outputs[0].value[1], -1.0f); // the same notes: no new lookup
    voices.notes[3] = 126;
    table.process (voices, *block, allLanes);
    // Only lane 3 changed its note, yet lane 1 now takes the new 2500 as 0.25: one changed note
    // renews the lookup for the other lanes too.
    EXPECT_EQ (block->outputs[0].value[1], 0.25f);
}

TEST (NoteTableTest, StoredTablesFillFromTheStartAndZeroTheRest)
{
    NoteTable table;
    set (table.getEntry (5), 1234);
    ZubiProtocolMessage::NoteTable message;
    table.writeToMessage (message);
    ASSERT_EQ (message.table_value_signed_percent_size(), 128);
    EXPECT_FLOAT_EQ (message.table_value_signed_percent (5).value(), 12.34f);

    // Leaves the first 3 of 128 entries. Entries 5 and 100 hold 1234 and 77 before the read, so
    // finding 0 there shows that a short table clears the rest.
    message.mutable_table_value_signed_percent()->DeleteSubrange (3, 125);
    message.mutable_table_value_signed_percent (1)->set_value (-50.0f);
    set (table.getEntry (100), 77);
    table.readFromMessage (message);
    EXPECT_EQ (table.getEntry (1).getStoredInt(), -5000);
    EXPECT_EQ (table.getEntry (5).getStoredInt(), 0);
    EXPECT_EQ (table.getEntry (100).getStoredInt(), 0);
}
} // namespace CorvaneTest
