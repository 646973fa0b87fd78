#pragma once

#include "Container/LinkedListGroup.h"
#include "Voice/Voice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
class ProgramPatchBase;

/** What a timbre keeps of one patch's voices: all of them (newest first), per MIDI channel the
    patch's voice model distinguishes one list per note, and one list per exclusive group
    (group 0 means none and is never filled). */
class PatchVoiceLists
{
public:
    /** Key of the list of all voices. */
    class AllVoices
    {
    public:
        virtual ~AllVoices() = default;
    };
    /** Key of the per-note lists. */
    class NoteVoices
    {
    public:
        virtual ~NoteVoices() = default;
    };
    /** Key of the exclusive-group lists. */
    class GroupVoices
    {
    public:
        virtual ~GroupVoices() = default;
    };

    /** One channel's 128 per-note voice lists. */
    using NoteLists = LinkedListGroup<Voice, 128, NoteVoices>;

    /** Empty lists for the patch, with one channel array. */
    explicit PatchVoiceLists (ProgramPatchBase* patch);
    /** Takes every voice out of the lists, so that no voice keeps a link into them. */
    ~PatchVoiceLists();

    PatchVoiceLists (const PatchVoiceLists&) = delete;
    PatchVoiceLists& operator= (const PatchVoiceLists&) = delete;

    /** Gives the patch `numChannels` (at least 1) channel arrays; voices in dropped arrays
        leave them. */
    void rebuildChannels (std::int32_t numChannels);
    /** The per-note lists of a channel, or null beyond the patch's channels. */
    NoteLists* getChannel (std::int32_t channel) const noexcept;
    /** The number of channel arrays. */
    std::int32_t getNumChannels() const noexcept { return static_cast<std::int32_t> (channels.size()); }

    /** Puts the voice at the front of the all-voices list. */
    void addVoice (Voice& voice) noexcept { voices.moveToFront (voice, 0); }
    /** Takes the voice out of the all-voices, per-note and group lists. */
    void removeVoice (Voice& voice) noexcept;

    /** The newest voice, or null. */
    Voice* getNewestVoice() const noexcept { return voices.first (0); }
    /** The voice after this one in the all-voices list (older), or null. */
    Voice* getNextVoice (Voice& voice) const noexcept { return voices.next (voice); }
    /** The number of voices. */
    std::int32_t getNumVoices() const noexcept { return voices.size (0); }

    /** The patch. */
    ProgramPatchBase* patch;
    /** The exclusive-group lists, by group 0..127. */
    LinkedListGroup<Voice, 128, GroupVoices> groups;

private:
    LinkedListGroup<Voice, 1, AllVoices> voices;
    std::vector<std::unique_ptr<NoteLists>> channels;
};
} // namespace Corvane
