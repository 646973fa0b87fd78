#pragma once

#include "Container/LinkedListGroup.h"
#include "Engine/LoadBalancer.h"
#include "Voice/SoundingVoiceVector.h"

#include <cstdint>

namespace Corvane
{
/** What a patch keeps for the voice pool: its vectors that still have a free lane (open), its
    vectors per synthesis thread, and its voice counters. Only the pool changes them, on the
    engine thread. */
class PatchVectorLists
{
public:
    /** Key of the open-vector list. */
    class OpenVectors
    {
    public:
        virtual ~OpenVectors() = default;
    };
    /** Key of the per-thread vector lists. */
    class ThreadVectors
    {
    public:
        virtual ~ThreadVectors() = default;
    };

    /** Empty lists, counters at 0. */
    PatchVectorLists() noexcept
        : open ([] (SoundingVoiceVector& v) noexcept -> LinkedListNode<SoundingVoiceVector>& { return v.openNode; }),
          threads ([] (SoundingVoiceVector& v) noexcept -> LinkedListNode<SoundingVoiceVector>& { return v.listNode; })
    {
    }

    /** The patch's free-lane figure: (reserved + in use - being stolen) mod 4, the remainder
        taking the sign of the dividend (-3..3). */
    std::int32_t getFreeLaneFigure() const noexcept { return (reservedVoices + voicesInUse - voicesBeingStolen) % 4; }

    /** Vectors of the patch with a free lane, oldest first. */
    LinkedListGroup<SoundingVoiceVector, 1, OpenVectors> open;
    /** Vectors of the patch per synthesis thread. */
    LinkedListGroup<SoundingVoiceVector, LoadBalancer::numSynthesisThreads, ThreadVectors> threads;
    /** Voices reserved by capacity checks and not yet placed. */
    std::int32_t reservedVoices = 0;
    /** Voices placed and not yet freed. */
    std::int32_t voicesInUse = 0;
    /** Voices being stolen. */
    std::int32_t voicesBeingStolen = 0;
};
} // namespace Corvane
