#pragma once

#include "Container/LinkedListGroup.h"
#include "Engine/LoadBalancer.h"
#include "Voice/SoundingVoiceVector.h"

#include <cstdint>

namespace Corvane
{
/** What a patch keeps for the voice pool: its vectors that still have a free lane (open), its
    vectors per synthesis thread, and its voice counters. Only the pool changes them, on the
    engine thread. The open vectors are also the ones the patch repacks: a full vector has no lane
    to take a voice and no reason to give its voices away. */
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

    /** The vectors of one synthesis thread, as the patch's render hooks walk them. */
    class ThreadList
    {
    public:
        /** Walks a list front to back. */
        class Iterator
        {
        public:
            /** At `vector` of `lists` (null: the end). */
            Iterator (const PatchVectorLists& owner, SoundingVoiceVector* vector) noexcept : lists (&owner), current (vector) {}
            /** The vector. */
            SoundingVoiceVector& operator*() const noexcept { return *current; }
            /** The next vector. */
            Iterator& operator++() noexcept
            {
                current = lists->threads.next (*current);
                return *this;
            }
            /** Whether both stand at the same vector. */
            bool operator!= (const Iterator& other) const noexcept { return current != other.current; }

        private:
            const PatchVectorLists* lists;
            SoundingVoiceVector* current;
        };

        /** The list of `thread` (0..2) in `lists`. */
        ThreadList (const PatchVectorLists& owner, std::int32_t threadIndex) noexcept : lists (owner), thread (threadIndex) {}
        /** The synthesis thread. */
        std::int32_t getThread() const noexcept { return thread; }
        /** The number of vectors. */
        std::int32_t size() const noexcept { return lists.threads.size (thread); }
        /** The first vector. */
        Iterator begin() const noexcept { return { lists, lists.threads.first (thread) }; }
        /** Past the last vector. */
        Iterator end() const noexcept { return { lists, nullptr }; }

    private:
        const PatchVectorLists& lists;
        std::int32_t thread;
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

    /** The vectors of a synthesis thread (0..2). */
    ThreadList getThreadList (std::int32_t thread) const noexcept { return { *this, thread }; }

    /** Vectors of the patch with a free lane, oldest first; the patch's repack list. */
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
