/*
 * Runs one mixer channel with EQ, four inserts and its sends, then an output channel, for 100
 * cycles, and checks that this takes nothing from the heap. The limits are set first, the pool,
 * mixer and output chain are built next, and the count starts after that, so set-up allocations
 * stay out of it.
 */
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/MixerCore.h"
#include "Mixer/OutputChannelChain.h"
#include "Mixer/ThreeBandEQCoefficients.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Thread/DeletedAtShutdown.h"

#include "AllocationCounter.h"
#include "AudioBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace Corvane;

TEST (MixerKernels, ACycleWithEQInsertsSendsAndAnOutputChannelAllocatesNothing)
{
    SynthLimits::Configuration limits;
    limits.maxNumInsertEffectsPerRack = 4;
    SynthLimits::setConfiguration (limits);
    {
        EffectSlotManager pool (4);
        auto table = std::make_unique<MixerSlotTable>();
        auto mixer = std::make_unique<MixerCore> (*table, pool);
        ThreeBandEQCoefficients coefficients;
        AudioBlock inputs[4] = { CorvaneTest::constantBlock (0.5f, 0.25f) };
        mixer->setExternalInputs (inputs);

        auto& request = table->requests[0];
        request.inputSource = { 1, 0, 0 };
        request.inputGain = 1.0f;
        request.chain.eq = coefficients.compute (true, 0.8f, 30.0, 1000.0, -20.0, 10.0);
        for (int k = 0; k < 4; ++k)
        {
            // Place k of the rack holds pool slot k, so the four slots of the pool fill the rack
            // exactly once.
            request.chain.insertSlots[k] = static_cast<std::uint8_t> (k);
            pool.getRequest (k).chainByte = 0;
            pool.getSlot (k).activateSlot (pool.getRequest (k));
            pool.getRequest (k).enabled = true;
        }
        request.mainRoute = { { 4, 0, 0 }, { 1.0f, 0.0f, 0.0f, 1.0f } };
        for (auto& send : request.sends)
            send = { { 3, 1, 0 }, { 0.5f, 0.0f, 0.0f, 0.5f } };
        request.finalGain = 1.0f;
        table->heads[0] = 0;
        mixer->startChannel (0);
        OutputChannelRecord record;
        record.postFaderSlots[0] = 4;
        OutputChannelChain output;
        output.initialise (record);

        {
            CorvaneTest::AllocationCounter counter;
            for (int cycle = 0; cycle < 100; ++cycle) // through Init and the whole fade-in
            {
                mixer->startCycle();
                mixer->processChannelList (0);
                output.process (*mixer, mixer->getCurrentHalf().regions[0].outputs[0], record);
            }
            EXPECT_EQ (counter.getCount(), 0);
        }

        // The count does see an allocation.
        std::unique_ptr<AudioBlock> probe;
        {
            // Without this probe a counter that never counts would also give the zero above.
            CorvaneTest::AllocationCounter counter;
            probe = std::make_unique<AudioBlock>();
            EXPECT_EQ (counter.getCount(), 1);
        }
        // Reaching On proves the 100 cycles included the end of the fade, and not just its start.
        EXPECT_EQ (pool.getSlot (3).getState(), EffectSlotContext::On);
        // A sample above zero shows the signal came through to the second block, so the count was
        // not taken on an idle mixer.
        EXPECT_GT (mixer->getCurrentHalf().regions[0].outputs[0].second.samples[0], 0.0f);
    }
    // The limits go back to their defaults only after the inner block has destroyed the mixer and
    // pool.
    SynthLimits::setConfiguration ({});
    DeletedAtShutdown::deleteAll();
}
