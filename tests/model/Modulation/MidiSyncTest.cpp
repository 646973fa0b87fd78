/*
 * Checks how tempo sync settings pass through their message. The note length parameter holds an
 * index into a list, while the message holds a different number for the same length, so both
 * directions go through a table. Reading also has to cope with unknown and missing lengths.
 */
#include "Modulation/MidiSync.h"
#include "SubRate/Components/MidiSync/MidiSync.pb.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST (MidiSync, NoteLengthsAreStoredThroughTheTable)
{
    MidiSync sync;
    EXPECT_EQ (sync.getNoteLengthParameter().getStoredValue(), MidiSync::quarterNote);
    EXPECT_EQ (sync.getMultiplierParameter().getStoredValue(), 1);

    struct Case
    {
        std::int32_t index, stored;
    };
    for (const auto& c : { Case { 12, 3 }, Case { 1, 19 }, Case { 18, 0 }, Case { 24, 18 }, Case { 3, 9 } })
    {
        sync.getNoteLengthParameter().setValue (Value::makeInt (c.index), ChangeType::direct);
        ZubiProtocolMessage::MidiSync message;
        sync.writeToMessage (message);
        EXPECT_EQ (message.duration().value(), c.stored) << c.index;
    }

    // Index 0 is refused, although 0 is a valid number in a message, where it belongs to index 18.
    sync.getNoteLengthParameter().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_NE (sync.getNoteLengthParameter().getStoredValue(), 0) << "Off cannot be chosen";

    ZubiProtocolMessage::MidiSync unknown;
    unknown.mutable_duration()->set_value (26);
    unknown.mutable_times()->set_value (4);
    sync.readFromMessage (unknown);
    // This 3 is an index, stored as 9; the stored 3 belongs to index 12.
    EXPECT_EQ (sync.getNoteLengthParameter().getStoredValue(), 3) << "an unknown stored length reads as 1/32";
    EXPECT_EQ (sync.getMultiplierParameter().getStoredValue(), 4);
}

TEST (MidiSync, AMissingDurationRestoresTheQuarterNoteWithoutRoutings)
{
    MidiSync sync;
    sync.getNoteLengthParameter().setValue (Value::makeInt (6), ChangeType::direct);
    // Gives the parameter a child, so that the read below has something to remove along with the
    // old value.
    sync.getNoteLengthParameter().createChildren (0, 1, ChangeType::direct);
    ASSERT_EQ (sync.getNoteLengthParameter().getNumChildren(), 1);

    ZubiProtocolMessage::MidiSync message;
    message.mutable_midi_sync_on()->set_value (true);
    sync.readFromMessage (message);
    EXPECT_EQ (sync.getNoteLengthParameter().getStoredValue(), MidiSync::quarterNote);
    EXPECT_EQ (sync.getNoteLengthParameter().getNumChildren(), 0);
    EXPECT_TRUE (sync.getTempoSyncParameter().getStoredValue());
}
