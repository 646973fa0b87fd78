/*
 * Links each voice into up to three lists through three separate nodes inside the voice: all
 * voices, one note of one channel, and one exclusive group. The lists do not own the voices, so
 * every path that drops a list first unlinks what is in it.
 */
#include "Voice/PatchVoiceLists.h"

#include <algorithm>

namespace Corvane
{
namespace
{
LinkedListNode<Voice>& patchNodeOf (Voice& voice) noexcept { return voice.patchNode; }
LinkedListNode<Voice>& noteNodeOf (Voice& voice) noexcept { return voice.patchNoteNode; }
LinkedListNode<Voice>& groupNodeOf (Voice& voice) noexcept { return voice.exclusiveNode; }
} // namespace

PatchVoiceLists::PatchVoiceLists (ProgramPatchBase* owner) : patch (owner), groups (&groupNodeOf), voices (&patchNodeOf)
{
    rebuildChannels (1);
}

PatchVoiceLists::~PatchVoiceLists()
{
    while (auto* voice = voices.first (0))
        removeVoice (*voice);
    // Catches voices that sit in a group without being in the all-voices list; the note loop below
    // does the same for the one channel left.
    for (int group = 0; group < 128; ++group)
        while (auto* voice = groups.first (group))
            groups.remove (*voice);
    rebuildChannels (1);
    for (int note = 0; note < NoteLists::numLists; ++note)
        while (auto* voice = channels.front()->first (note))
            channels.front()->remove (*voice);
}

void PatchVoiceLists::rebuildChannels (std::int32_t numChannels)
{
    // At least one array always remains, which the destructor's use of channels.front() relies on.
    const auto wanted = static_cast<std::size_t> (std::max (numChannels, 1));
    while (channels.size() > wanted)
    {
        auto& dropped = *channels.back();
        for (int note = 0; note < NoteLists::numLists; ++note)
            while (auto* voice = dropped.first (note))
                dropped.remove (*voice);
        channels.pop_back();
    }
    while (channels.size() < wanted)
        channels.push_back (std::make_unique<NoteLists> (&noteNodeOf));
}

PatchVoiceLists::NoteLists* PatchVoiceLists::getChannel (std::int32_t channel) const noexcept
{
    return channel >= 0 && channel < getNumChannels() ? channels[static_cast<std::size_t> (channel)].get() : nullptr;
}

void PatchVoiceLists::removeVoice (Voice& voice) noexcept
{
    voices.remove (voice);
    groups.remove (voice);
    // The voice has a single note node but its channel is not known here, so every channel is
    // asked to remove it.
    for (auto& channel : channels)
        channel->remove (voice);
}
} // namespace Corvane
