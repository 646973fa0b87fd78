/*
 * Checks what a program's patch list reports about its patches together: how many hold or claim a
 * patch slot, the sum of their fixed costs, and the passing on of track changes. The fixture puts
 * patches into slots by setting each slot's type parameter, and its test activates them under a
 * sounding state with two patch slots. The track test registers a model of its own whose patches
 * record each call. Room for several patches per program is set through the process-wide voice
 * limits and undone when a test ends.
 */
#include "TestSoundingState.h"
#include "TestVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/Program.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
/** Room for a few patches per program during one test, the defaults again afterwards. */
struct PatchRoom
{
    PatchRoom()
    {
        SynthLimits::Configuration limits;
        limits.maxNumPatchesPerProgram = 4;
        SynthLimits::setConfiguration (limits);
    }
    ~PatchRoom() { SynthLimits::setConfiguration (SynthLimits::Configuration {}); }
};

// A patch of the test model that counts what it is told of its track.
struct TrackCountingPatch : OneVoiceTestPatch
{
    using OneVoiceTestPatch::OneVoiceTestPatch;
    void trackChanged (Track* track) override { told.push_back (track); }
    std::vector<Track*> told;
};

struct PatchListFixture : ::testing::Test
{
    PatchListFixture()
    {
        program.setSoundingState (&sounding);
        program.getPatches().createChildren (0, 3, ChangeType::direct);
        EXPECT_EQ (program.getPatches().getNumChildren(), 3);
        // registerOnce gives the type index of the test model; with that type chosen, the slot's
        // getPatch returns one of the model's patches.
        for (std::int32_t i = 0; i < 3; ++i)
            program.getPatches().getSlot (i)->getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()), ChangeType::direct);
    }
    ~PatchListFixture() override
    {
        for (std::int32_t i = 0; i < program.getPatches().getNumChildren(); ++i)
            if (auto* p = patch (i); p->getActivationState() != DelayedActivationBase::inactive)
                p->onDeactivate();
        program.setSoundingState (nullptr);
        TestVoiceModel::get().fixedCost = 0;
    }

    ProgramPatchBase* patch (std::int32_t index) { return program.getPatches().getSlot (index)->getPatch(); }

    // Declared before program, so the limit is in place when the program is built and lasts until
    // it is destroyed.
    PatchRoom room;
    Program program { "Program", nullptr, nullptr };
    TestSoundingState sounding { 1'000'000'000, 1 }; // two patch slots
};
} // namespace

TEST_F (PatchListFixture, SlotsAndClaimsCountOnceAndCostsAddUp)
{
    auto& patches = program.getPatches();
    EXPECT_EQ (patches.countPatchSlotHolders(), 0);
    EXPECT_EQ (patches.getFixedCosts(), (CostVector { 0, 0, 0 }));

    TestVoiceModel::get().fixedCost = 5;
    patch (0)->activate (0, false); // takes slot 0: slot 0 counts
    EXPECT_EQ (patch (0)->getPatchSlot(), 0);
    EXPECT_EQ (patches.countPatchSlotHolders(), 1);

    // Changing the model's cost between activations does not touch patch 0, which keeps 5. The sum
    // below is 5 + 7 = 12.
    TestVoiceModel::get().fixedCost = 7;
    // This uses up the second slot, held by the test and not by a patch, so it is absent from the
    // count.
    sounding.slots.take();
    patch (1)->activate (0, false); // no slot left: it claims one
    EXPECT_EQ (patch (1)->getPatchSlot(), -1);
    EXPECT_TRUE (patch (1)->hasPatchSlotClaim());
    EXPECT_EQ (patches.countPatchSlotHolders(), 2);
    EXPECT_EQ (patches.getFixedCosts(), (CostVector { 0, 12, 0 }));

    patch (0)->onDeactivate();
    EXPECT_EQ (patches.countPatchSlotHolders(), 1);
    // Patch 1 still waits with its claim, and its cost of 7 counts although it is not active.
    EXPECT_EQ (patches.getFixedCosts(), (CostVector { 0, 7, 0 }));
}

TEST (PatchListQueries, AnEmptyListAnswersNothing)
{
    Program program ("Program", nullptr, nullptr);
    program.getPatches().notifyTrackChanged (nullptr);
    EXPECT_EQ (program.getPatches().getFixedCosts(), (CostVector { 0, 0, 0 }));
    EXPECT_EQ (program.getPatches().countPatchSlotHolders(), 0);
}

TEST (PatchListQueries, EveryPatchHearsOfAttachingAndDetachingOnly)
{
    // A model whose patches record what they are told of their track.
    struct CountingModel : TestVoiceModel
    {
        std::int32_t getTypeNumber() const override { return 98; }
        std::string getName() const override { return "Counting Voices"; }
        std::unique_ptr<ProgramPatchBase> createPatch (Program* program) override
        {
            auto patch = std::make_unique<TrackCountingPatch> (program, this);
            patch->initialise();
            return patch;
        }
    };
    // Registered again once the registry has been emptied (the last root of an earlier test
    // ends the process-wide objects), so that a repeated run finds its own model.
    TestVoiceModel::registerOnce();
    auto& registry = VoiceModelManager::getInstance();
    const auto countingUuid = Corvane::ReservedUuid::forVoiceModel (98).toUuid();
    auto countingType = registry.indexOfTypeUuid (countingUuid);
    // An index of 0 or below, or one that belongs to a different UUID, is taken to mean that the
    // model is not registered.
    if (countingType <= 0 || registry.getTypeUuidOf (countingType) != countingUuid)
    {
        registry.registerVoiceModel (std::make_unique<CountingModel>());
        countingType = registry.getNumVoiceModels() - 1;
    }

    PatchRoom room;
    InstrumentTrack track;
    auto told = [] (Program& program, std::int32_t index) -> std::vector<Track*>& {
        return static_cast<TrackCountingPatch*> (program.getPatches().getSlot (index)->getPatch())->told;
    };
    {
        // The inner block destroys the program while track and room still exist.
        Program program ("Program", nullptr, nullptr);
        program.getPatches().createChildren (0, 2, ChangeType::direct);
        for (std::int32_t i = 0; i < 2; ++i)
            program.getPatches().getSlot (i)->getTypeParameter().setValue (Value::makeInt (countingType), ChangeType::direct);

        program.attachToTrack (&track);
        program.detachFromTrack();
        program.detachFromTrack(); // without a track: nothing more
        // Attaching records &track and detaching records nullptr. A second detach that notified
        // again would leave a third entry and fail the comparison.
        for (std::int32_t i = 0; i < 2; ++i)
            EXPECT_EQ (told (program, i), (std::vector<Track*> { &track, nullptr })) << i;
    }
}

} // namespace CorvaneTest
