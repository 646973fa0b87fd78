#pragma once

#include "Catalogue/Performance/SynthLimits.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class ProgramPatchBase;
class SoundingVoice;

/** What a note-on expands into: per patch that starts voices, the list of its voices, with the
    counts the voice allocator checks before it starts them.
    Stand-in: voice allocation completes it with its budget checks and voice groups. */
struct NoteOnPlan
{
    /** The voices one patch put into the plan. */
    struct Entry
    {
        ProgramPatchBase* patch = nullptr; ///< the patch
        SoundingVoice* head = nullptr;     ///< first voice of the list
        SoundingVoice* tail = nullptr;     ///< last voice of the list
        std::int32_t count = 0;            ///< voices in the list

        /** Appends a voice to the list. */
        void append (SoundingVoice& voice) noexcept;
        /** An empty list for the patch. */
        void reset (ProgramPatchBase* owner) noexcept { *this = Entry { owner }; }
    };

    /** One entry per patch of a program at most. */
    std::array<Entry, SynthLimits::UpperBounds::NumPatchesPerProgram> entries {};
    /** Entries used. */
    std::int32_t entryCount = 0;
    /** Voices of all entries, counting unison and chord copies. */
    std::int32_t totalVoices = 0;
    /** Summed weight of the voices the patches put in. */
    std::int32_t summedVoiceWeight = 0;
    /** Unison voices per voice. */
    std::int32_t unisonCount = 1;
    /** Notes of the program chord. */
    std::int32_t chordNoteCount = 0;
    /** Whether chord processing is on. */
    bool chordOn = false;
};
} // namespace Corvane
