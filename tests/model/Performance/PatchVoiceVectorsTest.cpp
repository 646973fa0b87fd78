// A patch's own voice vectors: the pool files them in the patch's thread lists and repack list,
// the patch renders only the calling thread's list, hands its finished voices back and repacks its
// half-empty vectors. The patch is the test voice model's, active on a small pool of 16 voices.
#include "AllocationCounter.h"
#include "TestSoundingState.h"
#include "TestVoiceModel.h"

#include "Mixer/InstrumentTrack.h"
#include "Performance/Program.h"
#include "Voice/PatchRequest.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceStartInfoPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace CorvaneTest
{
namespace
{
struct VectorFixture : ::testing::Test
{
    VectorFixture()
    {
        TestVoiceModel::registerOnce();
        sounding.services.voicePool = &pool;
        program.setSoundingState (&sounding);
        patch->activate (0, false);
    }
    ~VectorFixture() override
    {
        if (patch->getActivationState() != DelayedActivationBase::inactive)
            patch->onDeactivate();
        program.setSoundingState (nullptr);
    }

    OneVoiceTestPatch& testPatch() { return static_cast<OneVoiceTestPatch&> (*patch); }
    PatchVectorLists& lists() { return patch->getVectorLists(); }

    /** `count` sounding voices of the patch, placed by the pool. */
    std::vector<Voice*> place (std::int32_t count)
    {
        PatchRequest request;
        request.patch = patch.get();
        for (std::int32_t i = 0; i < count; ++i)
        {
            auto& record = records.take();
            record.patch = patch.get();
            record.cycleCost = 10;
            (request.last != nullptr ? request.last->nextInRequest : request.first) = &record;
            request.last = &record;
            ++request.recordCount;
        }
        std::vector<Voice*> voices (static_cast<std::size_t> (count));
        pool.placeVoices (request, voices.data());
        for (auto* voice : voices)
            voice->state = Voice::sounding;
        return voices;
    }

    /** `n` full vectors of the patch, in pool order. */
    std::vector<SoundingVoiceVector*> fullVectors (int n)
    {
        std::vector<SoundingVoiceVector*> vectors;
        for (int i = 0; i < n; ++i)
            vectors.push_back (&place (4).front()->getVoiceVector());
        return vectors;
    }

    /** Frees voices until the vector keeps `keep` of them. */
    void keepVoices (SoundingVoiceVector& vector, int keep)
    {
        for (auto* voice : vector.voices)
            if (vector.countVoicesInUse() > keep && voice->isInUse())
                pool.freeVoice (*voice, false);
    }

    /** The used lanes of the open (repack) list's vectors, in list order. */
    std::vector<int> openCounts()
    {
        std::vector<int> counts;
        for (auto* v = lists().open.first (0); v != nullptr; v = lists().open.next (*v))
            counts.push_back (v->countVoicesInUse());
        return counts;
    }

    std::atomic<std::int32_t> stamp { 10 };
    VoiceStartInfoPool records { 64 };
    VoicePool pool { 16, VoicePoolServices { &stamp, nullptr, nullptr, nullptr, &records, nullptr } };
    InstrumentTrack track;
    Program program { "Program", nullptr, &track };
    TestSoundingState sounding;
    std::unique_ptr<ProgramPatchBase> patch = TestVoiceModel::get().createPatch (&program);
};
} // namespace

TEST_F (VectorFixture, APlacedVoiceLandsInTheListOfItsVectorsThreadAndAnEmptiedVectorLeavesEveryList)
{
    // Without a balancer, vector i goes to thread i mod 3.
    const auto voices = place (6);
    auto& first = voices[0]->getVoiceVector();
    auto& second = voices[4]->getVoiceVector();
    ASSERT_NE (&first, &second);
    EXPECT_TRUE (lists().threads.isIn (first, first.getThread()));
    EXPECT_TRUE (lists().threads.isIn (second, second.getThread()));
    EXPECT_NE (first.getThread(), second.getThread());
    EXPECT_EQ (openCounts(), (std::vector<int> { 2 })) << "only the vector with free lanes can be repacked";

    pool.freeVoice (*voices[4], false);
    pool.freeVoice (*voices[5], false);
    EXPECT_FALSE (lists().threads.isIn (second, second.getThread()));
    EXPECT_FALSE (lists().open.isIn (second, 0));
    EXPECT_EQ (second.getOwner(), nullptr);
}

TEST_F (VectorFixture, RepackingOrdersByUsedLanesAndEmptiesTheEmptiestIntoTheFullest)
{
    struct Case
    {
        std::vector<int> used;      // used lanes of the vectors, in repack-list order
        std::vector<int> remaining; // used lanes of the repack list afterwards
        std::vector<bool> freed;    // which vectors went back to the pool
        int full;                   // vectors with four voices afterwards
    };
    const Case cases[] = {
        // The single voice fills the fullest vector, which leaves the list; two alone stays.
        { { 1, 3, 2 }, { 2 }, { true, false, false }, 1 },
        // Of two equal vectors, the later one is ordered first and is emptied.
        { { 2, 2 }, {}, { false, true }, 1 },
        // Three voices do not fit into one free lane: nothing moves; the later one stays first.
        { { 3, 3 }, { 3, 3 }, { false, false }, 0 },
        // Emptied one after another into the same vector, which then still has a free lane.
        { { 1, 1, 1 }, { 3 }, { false, true, true }, 0 },
        { { 1, 2, 3, 1 }, { 3 }, { true, false, false, true }, 1 },
        // One vector has nothing to give to.
        { { 1 }, { 1 }, { false }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.used));
        const auto vectors = fullVectors (static_cast<int> (c.used.size()));
        // Freeing moves a vector to the front of the list, so the last one is emptied first.
        for (auto i = c.used.size(); i-- > 0;)
            keepVoices (*vectors[i], c.used[i]);
        ASSERT_EQ (openCounts(), c.used);
        const auto inUse = pool.getVoiceUsage().size (VoicePool::inUseList);

        int allocations = 0;
        {
            AllocationCounter counter (true);
            patch->repackVoiceVectors();
            allocations = counter.getCount();
        }

        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (openCounts(), c.remaining);
        int full = 0;
        for (std::size_t i = 0; i < vectors.size(); ++i)
        {
            EXPECT_EQ (vectors[i]->getOwner() == nullptr, c.freed[i]) << "vector " << i;
            full += vectors[i]->getOwner() != nullptr && vectors[i]->countVoicesInUse() == 4 ? 1 : 0;
        }
        EXPECT_EQ (full, c.full);
        EXPECT_EQ (pool.getVoiceUsage().size (VoicePool::inUseList), inUse) << "no voice is lost";
        for (auto* vector : vectors)
            for (auto* voice : vector->voices)
                if (voice->isInUse())
                    pool.freeVoice (*voice, false);
        ASSERT_EQ (pool.getFreeVectors().size (0), pool.getNumVectors());
    }
}

TEST_F (VectorFixture, CheckingHandsFinishedVoicesBackAndRepacksOnlyWhileOneSoundsOn)
{
    auto voices = place (6);
    voices[5]->state = Voice::prepared; // waiting to start: not examined
    keepVoices (voices[0]->getVoiceVector(), 1);
    ASSERT_EQ (openCounts(), (std::vector<int> { 1, 2 }));

    // One voice still sounds: the check marks its vector and repacks the two into one.
    patch->checkVoices();
    EXPECT_EQ (sounding.handedBack, 0);
    EXPECT_EQ (openCounts(), (std::vector<int> { 3 }));
    EXPECT_TRUE (voices[4]->getVoiceVector().touched);

    // Every started voice finished: handed back, the waiting one stays.
    testPatch().voicesDone = true;
    patch->checkVoices();
    EXPECT_EQ (sounding.handedBack, 2);
    EXPECT_EQ (pool.getVoiceUsage().size (VoicePool::inUseList), 1);
    EXPECT_EQ (voices[5]->getState(), Voice::prepared);

    // An inactive patch checks nothing.
    voices[5]->state = Voice::sounding;
    patch->onDeactivate();
    patch->checkVoices();
    EXPECT_EQ (sounding.handedBack, 2);
}

TEST_F (VectorFixture, EachThreadRendersItsOwnVectorsOnce)
{
    // Three vectors on threads 0, 1, 2 with 4, 3 and 1 voices.
    place (12);
    keepVoices (pool.getVector (1), 3);
    keepVoices (pool.getVector (2), 1);
    const float expected[] = { 4 * 0.25f, 3 * 0.25f, 1 * 0.25f };
    for (int thread = 0; thread < 3; ++thread)
    {
        SCOPED_TRACE (thread);
        ASSERT_EQ (patch->getThreadList (thread).size(), 1);
        patch->renderThread (thread);
        patch->finishThread (thread);
        const auto& bus = sounding.voiceBuses[thread];
        ASSERT_TRUE (bus.flag);
        EXPECT_FLOAT_EQ (bus.block.samples[0], expected[thread]);
        EXPECT_FLOAT_EQ (bus.block.samples[AudioBlock::numSamples - 1], expected[thread]);
    }
}
} // namespace CorvaneTest
