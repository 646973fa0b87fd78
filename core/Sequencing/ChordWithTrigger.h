#pragma once

#include "MIDI/ChordWithTrigger.pb.h"
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/NoteAndVelocity.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** A chord of up to eight notes with an optional trigger key ("Trigger Note", -1 for none) and
    an advance group ("Trigger Advance Group", 0 for none) whose chords take turns on repeated
    presses of their trigger key. */
class ChordWithTrigger : public StorableServerObject<ZubiProtocolMessage::ChordWithTrigger, ServerObject, 0>
{
public:
    /** The most notes of a chord. */
    static constexpr std::int32_t maxNumNotes = 8;

    /** The notes of a chord. */
    using NoteList = DynamicSizeObjectGroup<NoteAndVelocity, maxNumNotes>;

    /** A chord without notes or trigger; the name (given by the list, its index) is not copied. */
    explicit ChordWithTrigger (const char* name);

    /** The notes in order, then the trigger: TRIGGER_TYPE_OFF without a trigger key (and no
        `trigger_value`), else TRIGGER_TYPE_NOTE with the key; then the advance group. */
    void writeToMessage (ZubiProtocolMessage::ChordWithTrigger& message) override;
    /** The notes (at most eight), then the trigger key for TRIGGER_TYPE_NOTE (-1 for any other
        type), then the advance group; without undo. */
    void readFromMessage (const ZubiProtocolMessage::ChordWithTrigger& message) override;

    /** True when at least one note is not -1. */
    bool hasNotes() const;

    /** The note at an index, or null. */
    NoteAndVelocity* getNote (std::int32_t index) const;
    /** The number of notes. */
    std::int32_t getNumNotes() const { return notes.getNumChildren(); }
    /** The trigger key, -1 for none. */
    std::int32_t getTriggerNote() const noexcept { return triggerNote.getStoredInt(); }
    /** The advance group, 0 for none. */
    std::int32_t getTriggerAdvanceGroup() const noexcept { return triggerAdvanceGroup.getStoredInt(); }

    /** "Notes". */
    NoteList& getNotes() noexcept { return notes; }
    /** "Trigger Note". */
    IntParameter& getTriggerNoteParameter() noexcept { return triggerNote; }
    /** "Trigger Advance Group". */
    IntParameter& getTriggerAdvanceGroupParameter() noexcept { return triggerAdvanceGroup; }

private:
    NoteList notes { "Notes" };
    IntParameter triggerNote;
    IntParameter triggerAdvanceGroup;
};
} // namespace Corvane
