#pragma once

#include "Voice/SoundingVoice.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** The engine's choice of the synthesis group that processes a voice, with the count of voices
    in each group.
    Stand-in: voice allocation completes it with the groups' loads and their threads. */
class VoiceSynthesisGroups
{
public:
    /** Groups, one per synthesis thread. */
    static constexpr std::int32_t numGroups = 3;

    /** Gives the voice the group with the fewest voices (the lower index on a tie) and counts it there. */
    void assignGroup (SoundingVoice& voice) noexcept
    {
        std::int32_t best = 0;
        for (std::int32_t group = 1; group < numGroups; ++group)
            if (counts[static_cast<std::size_t> (group)] < counts[static_cast<std::size_t> (best)])
                best = group;
        voice.synthesisGroup = best;
        ++counts[static_cast<std::size_t> (best)];
    }

    /** Takes the voice out of its group's count. */
    void releaseGroup (SoundingVoice& voice) noexcept
    {
        if (voice.synthesisGroup >= 0 && voice.synthesisGroup < numGroups && counts[static_cast<std::size_t> (voice.synthesisGroup)] > 0)
            --counts[static_cast<std::size_t> (voice.synthesisGroup)];
        voice.synthesisGroup = -1;
    }

    /** The voices counted in a group. */
    std::int32_t getCount (std::int32_t group) const noexcept { return counts[static_cast<std::size_t> (group)]; }

private:
    std::array<std::int32_t, numGroups> counts {};
};
} // namespace Corvane
