// The periods of a running root place the sounding patches on the synthesis threads: a patch's
// admitted fixed cost makes a placement due, the period's end walks the live instrument tracks'
// programs and puts each patch that holds a slot on the least loaded thread (or the forced one).
// A patch still waiting for its slot keeps the placement due.
#include "RunningRoot.h"
#include "TestVoiceModel.h"

#include "Catalogue/ResourceAccountingMutex.h"
#include "Engine/LoadBalancer.h"
#include "Engine/PatchSlotManager.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace CorvaneTest
{
namespace
{
class PatchPlacementPeriodTest : public ::testing::Test, protected RunningRoot<>
{
protected:
    PatchPlacementPeriodTest()
    {
        model = TestVoiceModel::registerOnce();
        start();
    }

    ~PatchPlacementPeriodTest() override
    {
        shutDown();
        TestVoiceModel::get().fixedCost = 0;
    }

    /** Appends an instrument track whose program has `numPatches` patches of the test model;
        answers its index. */
    std::int32_t addInstrumentTrack (std::int32_t numPatches)
    {
        const auto index = nextTrack++;
        editWhileRendering ([&] {
            auto& tracks = performance->getTracks();
            // The default performance's own track is taken first.
            if (index >= tracks.getNumChildren())
                tracks.createChildren (index, 1, 2);
            slot (index).getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
            auto& patches = track (index).getProgramContainer().getProgram().getPatches();
            patches.setNumChildren (0);
            patches.createChildren (0, numPatches, 2);
            for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
                patches.getSlot (i)->getTypeParameter().setValue (Value::makeInt (model), 2);
        });
        return index;
    }

    /** The patches of a track's sounding program (of its stored program before it sounds). */
    std::vector<ProgramPatchBase*> patchesOf (std::int32_t index)
    {
        auto* sounding = sound (index);
        auto& program = sounding != nullptr ? *sounding->getSoundingProgram() : track (index).getProgramContainer().getProgram();
        std::vector<ProgramPatchBase*> result;
        for (std::int32_t i = 0; i < program.getPatches().getNumChildren(); ++i)
            result.push_back (program.getPatches().getSlot (i)->getPatch());
        return result;
    }

    std::vector<std::int32_t> threadsOf (std::int32_t index)
    {
        std::vector<std::int32_t> threads;
        for (auto* patch : patchesOf (index))
            threads.push_back (patch->getSynthesisThread());
        return threads;
    }

    bool allPatchesActive (std::int32_t index)
    {
        if (sound (index) == nullptr)
            return false;
        for (auto* patch : patchesOf (index))
            if (patch == nullptr || ! patch->isActiveOrDeactivating())
                return false;
        return true;
    }

    LoadBalancer& balancer() { return context->getAudioThreadManager()->getLoadBalancer(); }
    bool placementPending() { return balancer().tracksNeedRebalancing.load(); }

    std::int32_t model = 0;
    std::int32_t nextTrack = 0;
};
} // namespace

TEST_F (PatchPlacementPeriodTest, TheSoundingTracksPatchesGoToTheLeastLoadedThreadsByTheirFixedCost)
{
    // The first track's patch admits 300 cycles, the next three tracks' patches 100 each: by
    // load they go to 0, then 1, 2 and 1 again (a plain turn would give 0 for the last).
    TestVoiceModel::get().fixedCost = 300;
    const auto first = addInstrumentTrack (1);
    selectDefaultPerformance();
    ASSERT_TRUE (renderUntil ([&] { return allPatchesActive (first) && ! placementPending(); }));

    TestVoiceModel::get().fixedCost = 100;
    const std::vector<std::int32_t> others { addInstrumentTrack (1), addInstrumentTrack (1), addInstrumentTrack (1) };
    ASSERT_TRUE (renderUntil ([&] { return allPatchesActive (others[0]) && allPatchesActive (others[1]) && allPatchesActive (others[2]) && ! placementPending(); }));

    EXPECT_EQ (patchesOf (first)[0]->getFixedCostReport()[1], 300);
    EXPECT_EQ (threadsOf (first), (std::vector<std::int32_t> { 0 }));
    std::vector<std::int32_t> threads;
    for (auto index : others)
        threads.push_back (threadsOf (index).at (0));
    EXPECT_EQ (threads, (std::vector<std::int32_t> { 1, 2, 1 }));
    driver->renderPeriods (3);
    EXPECT_FALSE (placementPending()) << "nothing new was admitted";
}

TEST_F (PatchPlacementPeriodTest, AForcedThreadTakesEveryPatch)
{
    TestVoiceModel::get().fixedCost = 100;
    balancer().setForcedThread (2);
    addInstrumentTrack (1);
    addInstrumentTrack (1);
    selectDefaultPerformance();
    ASSERT_TRUE (renderUntil ([this] { return allPatchesActive (0) && allPatchesActive (1) && ! placementPending(); }));

    EXPECT_EQ (threadsOf (0), (std::vector<std::int32_t> { 2 }));
    EXPECT_EQ (threadsOf (1), (std::vector<std::int32_t> { 2 }));
}

TEST_F (PatchPlacementPeriodTest, APatchWaitingForItsSlotKeepsThePlacementDueWhileTheOthersArePlaced)
{
    TestVoiceModel::get().fixedCost = 100;
    balancer().setForcedThread (1);
    auto& slots = context->getPatchSlotManager();
    std::vector<std::int32_t> taken;
    {
        std::lock_guard lock (resourceAccountingMutex());
        for (auto slot = slots.take(); slot >= 0; slot = slots.take())
            taken.push_back (slot);
        // One slot is left for the first track's patch; the second track's waits.
        slots.giveBack (taken.back());
        taken.pop_back();
    }
    addInstrumentTrack (1);
    addInstrumentTrack (1);
    selectDefaultPerformance();
    // The second track's activation may come a timer tick after the first's: wait for both, then
    // see that the waiting one stays waiting.
    auto* waiting = patchesOf (1)[0];
    ASSERT_TRUE (renderUntil ([&] { return allPatchesActive (0) && waiting->getActivationState() == DelayedActivationBase::pendingActivation; }));
    driver->renderPeriods (20);

    EXPECT_EQ (waiting->getActivationState(), DelayedActivationBase::pendingActivation);
    EXPECT_LT (waiting->getPatchSlot(), 0);
    EXPECT_TRUE (placementPending()) << "the pass reports the patch without a slot";
    EXPECT_EQ (threadsOf (0), (std::vector<std::int32_t> { 1 })) << "the patch with a slot is placed all the same";
    EXPECT_EQ (waiting->getSynthesisThread(), 0) << "a patch without a slot is not placed";

    {
        std::lock_guard lock (resourceAccountingMutex());
        slots.giveBack (taken.back());
        taken.pop_back();
    }
    ASSERT_TRUE (renderUntil ([this] { return allPatchesActive (1) && ! placementPending(); }));
    EXPECT_EQ (waiting->getSynthesisThread(), 1);

    std::lock_guard lock (resourceAccountingMutex());
    for (auto slot : taken)
        slots.giveBack (slot);
}
} // namespace CorvaneTest
