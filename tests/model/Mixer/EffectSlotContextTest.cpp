/*
 * Drives one effect slot block by block through its states and checks sound, ramp and handshake on
 * the way. A test edits the slot's request through enable, and run lets processSlot react: from
 * Off through an optional ClearDelay and Init into the DryToWet fade, then On, and back over
 * WetToDry. The inverting DSP makes dry and wet differ in sign, so a sample shows how far a fade
 * has come. The slot's acknowledged count catches up with the request's change count when a switch
 * is complete, and several tests rely on the two differing until then.
 */
#include "Mixer/BypassEffectAudioRateParams.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectBase.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/EffectSlotContext.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/MixerCore.h"
#include "Catalogue/Mixer/EffectTypeList.h"
#include "Thread/DeletedAtShutdown.h"

#include "AudioBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Corvane;
using CorvaneTest::constantBlock;

namespace
{
// Wet is the input inverted, so every fade shows in the output.
struct InvertingDsp : EffectDspBase
{
    void process (MixerCore&, EffectSlotContext& slot, const AudioBlock& input, AudioBlock& output) noexcept override { process (slot, input, output); }
    void process (EffectSlotContext&, const AudioBlock& input, AudioBlock& output) noexcept override
    {
        for (int i = 0; i < AudioBlock::numSamples; ++i)
            output.samples[i] = -input.samples[i];
    }
    void reset (EffectSlotContext&) noexcept override { ++resets; }
    int resets = 0;
};

// Hands the slot an inverting DSP, built with placement new in storage the caller provides. The
// delay need is a constructor argument, which lets the fixture choose between no clearing,
// clearing and too large a need.
struct InvertingAlgorithm : EffectAlgorithmBase
{
    InvertingAlgorithm (std::int32_t type, std::int32_t words) : EffectAlgorithmBase (EffectTypeList::makeIdentifier (type)), type (type), words (words) {}
    std::unique_ptr<EffectBase> createEffect (const EffectSlotConfiguration&, DynamicInsertEffect*) const override { return nullptr; }
    EffectDspBase* constructDsp (void* storage) const override { return new (storage) InvertingDsp(); }
    EffectBaseAudioRateParams* constructAudioRateParams (void* storage) const override { return new (storage) BypassEffectAudioRateParams(); }
    std::int32_t getAlgorithmType() const override { return type; }
    const char* getName() const override { return "Inverter"; }
    std::int32_t getAudioRateParamsSize() const override { return 24; }
    std::int32_t getFixedMixerCost() const override { return 0; }
    std::int32_t getDelayMemoryWords() const override { return words; }
    std::int32_t type, words;
};

struct EffectSlotContextTest : ::testing::Test
{
    // The three algorithms need no delay words, 10000 words, and one word more than a slot owns.
    // The tests address them as 1, 2 and 3, with index 0 the bypass.
    EffectSlotContextTest()
    {
        auto& registry = EffectAlgorithmManager::getInstance();
        registry.registerAlgorithm (std::make_unique<InvertingAlgorithm> (1, 0), false);
        registry.registerAlgorithm (std::make_unique<InvertingAlgorithm> (2, 10000), false);
        registry.registerAlgorithm (std::make_unique<InvertingAlgorithm> (3, EffectSlotManager::delayWordsPerSlot + 1), false);
        pool = std::make_unique<EffectSlotManager> (1);
        mixer = std::make_unique<MixerCore> (table, *pool);
        request().chainByte = 0;
        slot().activateSlot (request());
    }
    // Tears down in reverse of construction: the mixer was built on the pool, and the shutdown
    // objects go last.
    void TearDown() override
    {
        mixer.reset();
        pool.reset();
        DeletedAtShutdown::deleteAll();
    }

    EffectSlotContext& slot() { return pool->getSlot (0); }
    EffectSlotRequest& request() { return pool->getRequest (0); }
    // Only a flip of the on/off state raises changeCount, while the serial rises on each call.
    // Choosing another algorithm with the effect left on therefore changes the request without
    // asking for a new acknowledgement.
    void enable (std::int32_t algorithm, bool on)
    {
        request().holdParametersOf (EffectAlgorithmManager::getInstance().getAlgorithm (algorithm));
        if (request().enabled != on)
            ++request().changeCount;
        request().enabled = on;
        ++request().serial;
    }
    void run (int blocks = 1)
    {
        for (int i = 0; i < blocks; ++i)
            slot().processSlot (*mixer, request(), input, output);
    }

    MixerSlotTable table;
    std::unique_ptr<EffectSlotManager> pool;
    std::unique_ptr<MixerCore> mixer;
    AudioBlock input = constantBlock (0.5f, -0.25f);
    AudioBlock output {};
};
} // namespace

TEST_F (EffectSlotContextTest, WithoutDelayMemoryReachesDryToWetInOneBlockAndOnAfterAbout3530Frames)
{
    EXPECT_EQ (slot().getState(), EffectSlotContext::Off);
    enable (1, true);
    run();
    EXPECT_EQ (slot().getState(), EffectSlotContext::DryToWet) << "Off, Init and DryToWet in one block";
    EXPECT_EQ (output.samples[0], 0.5f) << "Init passes the input";
    EXPECT_EQ (static_cast<const InvertingDsp*> (slot().getDsp())->resets, 1);
    EXPECT_NE (slot().getAcknowledgedCount(), request().changeCount);

    // 1 - (255/256)^n passes 0.999999 at n = 3530: in the 56th block of the fade.
    run (54);
    EXPECT_EQ (slot().getState(), EffectSlotContext::DryToWet);
    EXPECT_LT (output.samples[0], 0.0f) << "mostly wet by now";
    run();
    EXPECT_EQ (slot().getState(), EffectSlotContext::On);
    // Past the threshold the ramp snaps to exactly 1.0, which is why the following block can be
    // compared with the pure wet signal without a tolerance.
    EXPECT_EQ (slot().getRamp(), 1.0);
    EXPECT_EQ (slot().getAcknowledgedCount(), request().changeCount);
    run();
    EXPECT_EQ (output.samples[0], -0.5f);
    EXPECT_EQ (output.samples[1], 0.25f);
    EXPECT_EQ (slot().getInputPeaks()[0], 0.5f);
    EXPECT_EQ (slot().getOutputPeaks()[1], 0.25f);
}

TEST_F (EffectSlotContextTest, ClearsTenThousandDelayWordsInFiveBlocksBeforeInit)
{
    auto* memory = slot().getDelayMemory();
    // One word more than the algorithm needs is filled, as a guard behind the cleared range.
    std::fill (memory, memory + 10001, 1.0f);
    enable (2, true);
    run (4);
    EXPECT_EQ (slot().getState(), EffectSlotContext::ClearDelay);
    EXPECT_EQ (slot().getWordsLeft(), 10000 - 4 * 2048);
    EXPECT_EQ (output.samples[0], 0.5f);
    // Four blocks clear 8192 words; the fifth takes the remaining 1808 and leaves the slot in Init
    // until the next block.
    run();
    EXPECT_EQ (slot().getState(), EffectSlotContext::Init);
    EXPECT_EQ (std::count (memory, memory + 10000, 0.0f), 10000);
    EXPECT_EQ (memory[10000], 1.0f) << "nothing beyond the need";
    run();
    EXPECT_EQ (slot().getState(), EffectSlotContext::DryToWet);
}

TEST_F (EffectSlotContextTest, ClearingStartsWithTheUnalignedHeadAndTheOddTail)
{
    auto* memory = slot().getDelayMemory();
    std::fill (memory, memory + 16, 1.0f);
    // Words 1 to 10 are to be cleared. Word 1 goes alone to reach alignment, nine remain, and 9
    // modulo 4 leaves word 10 as the tail; words 2 to 9 wait for clearNextChunk.
    slot().startClearing (1, 10);
    EXPECT_EQ (memory[1], 0.0f) << "word 1 is not 8-byte aligned";
    EXPECT_EQ (memory[10], 0.0f) << "the tail down to a multiple of four";
    EXPECT_EQ (slot().getWordsLeft(), 8);
    EXPECT_EQ (memory[2], 1.0f);
    slot().clearNextChunk();
    EXPECT_EQ (std::count (memory + 1, memory + 11, 0.0f), 10);
    EXPECT_EQ (memory[0], 1.0f);
    EXPECT_EQ (memory[11], 1.0f);
}

TEST_F (EffectSlotContextTest, ANeedAboveTheSlotsMemoryRunsTheBypassUnderTheRequestedIndex)
{
    enable (3, true);
    run();
    EXPECT_EQ (slot().getAlgorithmIndex(), 3);
    EXPECT_EQ (slot().getAlgorithm(), &EffectAlgorithmManager::getInstance().getAlgorithm (0));
    run (60);
    EXPECT_EQ (slot().getState(), EffectSlotContext::On);
    // The sign tells the two apart: the inverter would give -0.5 here.
    EXPECT_EQ (output.samples[0], 0.5f) << "the bypass passes the input";
}

TEST_F (EffectSlotContextTest, DisablingDuringTheFadeInFadesOutFromTheRampAndAcknowledgesOnlyWhenOff)
{
    enable (1, true);
    run (20);
    // Twenty blocks bring the ramp above 0.99 but short of On, so the fade-out has to begin at a
    // value other than 1.
    const double reached = slot().getRamp();
    ASSERT_GT (reached, 0.9);
    ASSERT_LT (reached, 1.0);

    enable (1, false);
    run();
    EXPECT_EQ (slot().getState(), EffectSlotContext::WetToDry);
    EXPECT_NEAR (slot().getRamp(), reached * std::pow (255.0 / 256.0, 64), 1e-9);
    EXPECT_NE (slot().getAcknowledgedCount(), request().changeCount);

    int blocks = 1;
    // The block limit ends the loop should the slot get stuck in the fade; the expectation after
    // it then fails.
    for (; slot().getState() != EffectSlotContext::Off && blocks < 100; ++blocks)
    {
        EXPECT_NE (slot().getAcknowledgedCount(), request().changeCount);
        run();
    }
    EXPECT_EQ (slot().getState(), EffectSlotContext::Off);
    EXPECT_EQ (slot().getAcknowledgedCount(), request().changeCount);
    EXPECT_EQ (slot().getDsp(), nullptr);
    EXPECT_EQ (slot().getAlgorithmIndex(), 0);
    run();
    EXPECT_EQ (output.samples[0], 0.5f);
}

TEST_F (EffectSlotContextTest, ARequestThatChangesDuringInitGoesStraightBackToOff)
{
    enable (2, true);
    run (5);
    ASSERT_EQ (slot().getState(), EffectSlotContext::Init);
    // The effect stays switched on here, so the new algorithm and the raised serial are what
    // differ in the request.
    enable (1, true);
    run();
    EXPECT_EQ (slot().getState(), EffectSlotContext::Off) << "nothing was audible yet";
    run();
    EXPECT_EQ (slot().getState(), EffectSlotContext::DryToWet) << "the new algorithm starts on the next block";
    EXPECT_EQ (slot().getAlgorithmIndex(), 1);
}

TEST_F (EffectSlotContextTest, AnUnassignedSlotPassesItsInputAndKeepsItsPeaks)
{
    // Takes back the assignment made by the fixture; from then on an enabled request does not
    // start the slot.
    slot().resetSlot();
    enable (1, true);
    run (3);
    EXPECT_EQ (slot().getState(), EffectSlotContext::Off);
    EXPECT_EQ (output.samples[1], -0.25f);
    EXPECT_EQ (slot().getInputPeaks()[0], 0.0f);
    EXPECT_STREQ (EffectSlotContext::getStateName (EffectSlotContext::ClearDelay), "ClrDly");
}
