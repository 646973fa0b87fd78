/*
 * Checks a chord built from a list of notes, a trigger note and a trigger advance group. The tests
 * set values through the parameters, then look at them through the getters, the display texts and
 * the protocol message. A trigger note of -1 and an advance group of 0 stand for "nothing set".
 * Each test makes its own chords, so no state passes from one to the next.
 */
#include "Sequencing/ChordWithTrigger.h"
#include "Sequencing/NoteAndVelocity.h"

#include <gtest/gtest.h>

using namespace Corvane;
namespace zpm = ZubiProtocolMessage;

TEST (ChordWithTrigger, ANewChordHasNoNotesAndNoTrigger)
{
    ChordWithTrigger chord ("0");
    EXPECT_STREQ (chord.getTypeName(), "ChordWithTrigger");
    ASSERT_EQ (chord.getNumChildren(), 3);
    EXPECT_STREQ (chord.getChild (0)->getName(), "Notes");
    EXPECT_STREQ (chord.getChild (1)->getName(), "Trigger Note");
    EXPECT_STREQ (chord.getChild (2)->getName(), "Trigger Advance Group");
    EXPECT_EQ (chord.getTriggerNote(), -1);
    EXPECT_EQ (chord.getTriggerAdvanceGroup(), 0);
    EXPECT_FALSE (chord.hasNotes());

    // A fresh note is "Off" at velocity 127; a chord of such notes still has none.
    chord.getNotes().setNumChildren (2);
    EXPECT_STREQ (chord.getNote (1)->getName(), "1");
    EXPECT_EQ (chord.getNote (0)->getNoteParameter().getValueAsString (false), "Off");
    EXPECT_EQ (chord.getNote (0)->getVelocity(), 127);
    EXPECT_FALSE (chord.hasNotes());

    // One note with a key is enough for the chord to count as having notes; the other is still
    // "Off".
    chord.getNote (1)->getNoteParameter().setValue (Value::makeInt (60), ChangeType::direct);
    EXPECT_TRUE (chord.hasNotes());

    // At most eight notes.
    chord.getNotes().setNumChildren (10);
    EXPECT_EQ (chord.getNumNotes(), 8);
}

TEST (ChordWithTrigger, OffAndNoneAreTheEmptyTexts)
{
    ChordWithTrigger chord ("0");
    for (const char* text : { "Off", "None" })
    {
        // Both parameters get real values at the start of each pass, so that -1 and 0 can only
        // come from the text and not from the defaults or the pass before.
        chord.getTriggerNoteParameter().setValue (Value::makeInt (60), ChangeType::direct);
        chord.getTriggerAdvanceGroupParameter().setValue (Value::makeInt (2), ChangeType::direct);
        chord.getTriggerNoteParameter().setValueFromText (text, ChangeType::direct);
        chord.getTriggerAdvanceGroupParameter().setValueFromText (text, ChangeType::direct);
        EXPECT_EQ (chord.getTriggerNote(), -1) << text;
        EXPECT_EQ (chord.getTriggerAdvanceGroup(), 0) << text;
    }
}

TEST (ChordWithTrigger, TheTriggerIsStoredByTypeAndOtherTypesReadAsNoTrigger)
{
    ChordWithTrigger chord ("0");
    chord.getNotes().setNumChildren (2);
    chord.getNote (0)->getNoteParameter().setValue (Value::makeInt (60), ChangeType::direct);
    chord.getNote (1)->getVelocityParameter().setValue (Value::makeInt (90), ChangeType::direct);
    chord.getTriggerAdvanceGroupParameter().setValue (Value::makeInt (3), ChangeType::direct);

    zpm::ChordWithTrigger off;
    chord.writeToMessage (off);
    EXPECT_EQ (off.trigger_type(), zpm::ChordWithTrigger::TRIGGER_TYPE_OFF);
    // With no trigger the value is left out of the message, so a reader has to go by the type.
    EXPECT_FALSE (off.has_trigger_value());
    EXPECT_EQ (off.trigger_advance_group().value(), 3);
    ASSERT_EQ (off.notes_size(), 2);
    EXPECT_EQ (off.notes (0).note().value(), 60);
    EXPECT_EQ (off.notes (1).velocity().value(), 90);

    ChordWithTrigger copy ("1");
    ASSERT_TRUE (copy.readFromBuffer (off.SerializeAsString()));
    EXPECT_EQ (copy.getTriggerNote(), -1);
    EXPECT_EQ (copy.getTriggerAdvanceGroup(), 3);
    ASSERT_EQ (copy.getNumNotes(), 2);
    EXPECT_EQ (copy.getNote (0)->getNote(), 60);
    // This note was never given a key. An absent note would read as 0, so the -1 shows that "Off"
    // is written out explicitly.
    EXPECT_EQ (copy.getNote (1)->getNote(), -1);
    EXPECT_EQ (copy.getNote (1)->getVelocity(), 90);

    chord.getTriggerNoteParameter().setValue (Value::makeInt (48), ChangeType::direct);
    zpm::ChordWithTrigger note;
    chord.writeToMessage (note);
    EXPECT_EQ (note.trigger_type(), zpm::ChordWithTrigger::TRIGGER_TYPE_NOTE);
    EXPECT_EQ (note.trigger_value().value(), 48);
    copy.readFromMessage (note);
    EXPECT_EQ (copy.getTriggerNote(), 48);

    // A controller trigger is not supported: it loads as no trigger and is written back as off.
    zpm::ChordWithTrigger controller = note;
    // The message still carries the value 48 from the note trigger, so a result of -1 proves that
    // the type decides and not the presence of a value.
    controller.set_trigger_type (zpm::ChordWithTrigger::TRIGGER_TYPE_CC);
    copy.readFromMessage (controller);
    EXPECT_EQ (copy.getTriggerNote(), -1);
    zpm::ChordWithTrigger rewritten;
    copy.writeToMessage (rewritten);
    EXPECT_EQ (rewritten.trigger_type(), zpm::ChordWithTrigger::TRIGGER_TYPE_OFF);
}

TEST (ChordWithTrigger, TenStoredNotesLoadTheFirstEightAndAnAbsentNoteReadsAsKeyZero)
{
    zpm::ChordWithTrigger message;
    // The stored keys are 50 to 59. Clearing the note at index 2 keeps the entry in the list, so
    // the later notes do not move up: index 7 still holds 57.
    for (int i = 0; i < 10; ++i)
        message.add_notes()->mutable_note()->set_value (50 + i);
    message.mutable_notes (2)->clear_note();

    ChordWithTrigger chord ("0");
    chord.readFromMessage (message);
    ASSERT_EQ (chord.getNumNotes(), 8);
    EXPECT_EQ (chord.getNote (0)->getNote(), 50);
    EXPECT_EQ (chord.getNote (2)->getNote(), 0);
    EXPECT_EQ (chord.getNote (7)->getNote(), 57);

    // Reading fewer notes deletes the surplus.
    message.mutable_notes()->DeleteSubrange (3, 7);
    chord.readFromMessage (message);
    EXPECT_EQ (chord.getNumNotes(), 3);
}
