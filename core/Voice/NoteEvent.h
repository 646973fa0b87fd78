#pragma once

#include "Catalogue/Performance/SynthLimits.h"
#include "MIDI/MidiMessage.h"
#include "Voice/PatchRequest.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** The voice-assignment figures a cluster is started with; a cluster is re-pitched only while
    the program's figures still equal those it started with. */
struct VoiceSignature
{
    std::int32_t unisonVoices = 1; ///< unison voice count
    std::int32_t chordNotes = 0;   ///< chord note count
    std::uint8_t chordOn = 0;      ///< chord mode on

    /** True when all three figures are equal. */
    bool operator== (const VoiceSignature& other) const noexcept
    {
        return unisonVoices == other.unisonVoices && chordNotes == other.chordNotes && chordOn == other.chordOn;
    }
    /** True when a figure differs. */
    bool operator!= (const VoiceSignature& other) const noexcept { return ! (*this == other); }
};

/** One note event of a timbre, built on the stack or queued until its voices can start: the
    message with its stamp, how it may be played and the start records each patch asked for. */
struct NoteEvent
{
    /** Stamp of the note (signed 32-bit comparison). */
    std::int32_t stamp = 0;
    /** The note message. */
    MidiMessage message;
    /** The note may glide from a held one. */
    bool legatoAllowed = false;
    /** The note came back by a mono return. */
    bool retrigger = false;
    /** A queued note-on already has the note-off that ends it queued behind it. */
    bool claimedByNoteOff = false;
    /** The event goes through the timbre's message handling again when drained. */
    bool fromMidiQueue = false;
    /** One request per patch that wants voices. */
    std::array<PatchRequest, SynthLimits::UpperBounds::NumPatchesPerProgram> requests {};
    /** Requests used. */
    std::int32_t requestCount = 0;
    /** The voice-assignment signature the note starts with: the program's unison count, chord
        note count and chord flag. */
    VoiceSignature signature {};
    /** Records of all requests, counting unison and chord copies. */
    std::int32_t totalVoices = 0;
    /** Summed weight of the records the patches' voice models put in, before copying. */
    std::int32_t summedVoiceWeight = 0;
};
} // namespace Corvane
