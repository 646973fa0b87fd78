#pragma once

#include "MIDI/ProgramChordProcessor.pb.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Sequencing/NoteAndVelocity.h"
#include "Storage/StorableServerObject.h"

#include <cstdint>

namespace Corvane
{
/** The chord of a program ("Chord Processor" of its voice assignment): while "Enable" is on,
    every note-on of the program plays one set of voices per active note of "Notes". It only
    holds the chord and answers queries about it. */
class ProgramChordProcessor : public StorableServerObject<ZubiProtocolMessage::ProgramChordProcessor, ServerObject, 0>
{
public:
    /** The most notes of the chord: each note multiplies the voices of a note-on, so stored or
        edited chords cannot make the engine take voices without bound. */
    static constexpr std::int32_t maxNotes = 8;
    /** The list "Notes", at most `maxNotes`. */
    using NoteList = DynamicSizeObjectGroup<NoteAndVelocity, maxNotes>;

    /** A switched-off chord processor without notes. */
    explicit ProgramChordProcessor (const char* name = "Chord Processor");

    /** The number of notes that are not -1. */
    std::int32_t countActiveNotes() const;
    /** The k-th note (from 0) among those that are not -1; null when there is none. */
    NoteAndVelocity* getActiveNote (std::int32_t k) const;
    /** The lowest note that is not -1; 128 when there is none. */
    std::int32_t getLowestNote() const;

    /** "Enable", "Fixed Velocity" and one `note_and_velocity` entry per note; the older
        relative form is never written. */
    void writeToMessage (ZubiProtocolMessage::ProgramChordProcessor& message) override;
    /** The current form, or the older relative one (both switches off) when the message holds
        it; without undo. */
    void readFromMessage (const ZubiProtocolMessage::ProgramChordProcessor& message) override;

    /** "Enable". */
    BoolParameter& getEnable() noexcept { return enable; }
    /** "Fixed Velocity". */
    BoolParameter& getFixedVelocity() noexcept { return fixedVelocity; }
    /** "Notes". */
    NoteList& getNotes() noexcept { return notes; }

private:
    NoteAndVelocity* getNote (std::int32_t index) const;

    BoolParameter enable;
    BoolParameter fixedVelocity;
    NoteList notes { "Notes" };
};
} // namespace Corvane
