/*
 * Drives the mixer core through whole cycles and checks what arrives in its buses and outputs. A
 * test fills channel requests in the shared slot table, links them into a list, starts the
 * channels, then calls startCycle and processChannelList and reads the current half. The inputs
 * are constant blocks, so an expected sample is a product of gains. The later tests pass a mixer
 * buffer through an output channel chain, which uses the same kind of rack and effect slots.
 */
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/MixerCore.h"
#include "Mixer/OutputChannelChain.h"
#include "Mixer/ThreeBandEQCoefficients.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Thread/DeletedAtShutdown.h"

#include "AudioBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Corvane;
using CorvaneTest::constantBlock;

namespace
{
struct MixerCoreTest : ::testing::Test
{
    MixerCoreTest()
    {
        // The limits come before the pool and mixer, whose size depends on them: 16 and 2 tracks
        // give the 36 channels checked below.
        SynthLimits::Configuration limits;
        limits.nominalMaxInstrumentTracks = 16;
        limits.nominalMaxAuxTracks = 2;
        SynthLimits::setConfiguration (limits);
        inputs[0] = constantBlock (0.5f, -0.5f);
        inputs[1] = constantBlock (0.25f, 0.125f);
        inputs[2] = constantBlock (1.0f, 0.0f);
        pool = std::make_unique<EffectSlotManager> (2);
        mixer = std::make_unique<MixerCore> (table, *pool);
        mixer->setExternalInputs (inputs);
    }
    ~MixerCoreTest() override
    {
        // The mixer was built on the pool, so it goes first; the limits are reset once both are
        // gone.
        mixer.reset();
        pool.reset();
        SynthLimits::setConfiguration ({});
        DeletedAtShutdown::deleteAll();
    }

    // Channel `index` reads external input `input` at unity and sends it straight to `destination`.
    MixerChannelRequest& channel (int index, int input, RoutingAddress destination)
    {
        auto& request = table.requests[index];
        request.inputSource = { 1, static_cast<std::uint8_t> (input), 0 };
        request.inputGain = 1.0f;
        // The four gains form a matrix whose diagonal of ones keeps left on the left and right on
        // the right, with nothing crossing over.
        request.mainRoute = { destination, { 1.0f, 0.0f, 0.0f, 1.0f } };
        request.finalGain = 1.0f;
        return request;
    }
    // Links the channels into the list of `slot` in the order given. { 0, 35 } sets the head to 0,
    // next of 0 to 35, previous of 35 to 0, and previous of 0 to -1, which marks the front. The
    // next of the last channel is not written, so it has to be the end already; an empty list
    // leaves the head as it was.
    void chain (int slot, std::initializer_list<int> channels)
    {
        std::int16_t previous = -1;
        for (const auto index : channels)
        {
            if (previous < 0)
                table.heads[slot] = static_cast<std::int16_t> (index);
            else
                table.requests[previous].next = static_cast<std::int16_t> (index);
            table.requests[index].previous = previous;
            previous = static_cast<std::int16_t> (index);
        }
    }

    MixerSlotTable table;
    AudioBlock inputs[4] {};
    std::unique_ptr<EffectSlotManager> pool;
    std::unique_ptr<MixerCore> mixer;
};
} // namespace

// The first channel to reach the unflagged bus overwrites it and the second adds: 0.5 + 0.25 =
// 0.75 on the left, -0.5 + 0.125 = -0.375 on the right.
TEST_F (MixerCoreTest, TwoChannelsIntoOneBusWriteThenAddAndLeaveTheOtherRegionAlone)
{
    ASSERT_EQ (mixer->getNumChannels(), 36);
    channel (0, 0, { 3, 1, 0 });
    channel (35, 1, { 3, 1, 0 });
    chain (0, { 0, 35 });
    mixer->startChannel (0);
    mixer->startChannel (35);

    mixer->startCycle();
    mixer->processChannelList (0);
    const auto& bus = mixer->getCurrentHalf().regions[0].buses[1];
    ASSERT_TRUE (bus.flag);
    EXPECT_FLOAT_EQ (bus.block.samples[0], 0.75f);
    EXPECT_FLOAT_EQ (bus.block.samples[1], -0.375f);
    for (const auto& other : mixer->getCurrentHalf().regions[1].buses)
        EXPECT_FALSE (other.flag);

    // The next cycle starts from clear flags: the sum is written again, not added to.
    mixer->startCycle();
    // The second call comes back to the half that still holds 0.75 from before. A flag left set
    // there would make the sum 1.5.
    mixer->startCycle();
    mixer->processChannelList (0);
    EXPECT_FLOAT_EQ (mixer->getCurrentHalf().regions[0].buses[1].block.samples[0], 0.75f);
}

TEST_F (MixerCoreTest, ARouteOutsideTheBuffersWritesNothingAndPeaksAtZero)
{
    // Kinds that are no destination (0, 1, 5), then bus, output and channel indices past the end;
    // 36 is one beyond the last channel, 35.
    const RoutingAddress nowhere[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 5, 0, 0 }, { 3, 4, 0 }, { 4, 200, 0 }, { 2, 36, 0 } };
    for (const auto& address : nowhere)
    {
        channel (0, 0, address);
        chain (0, { 0 });
        mixer->startChannel (0);
        mixer->startCycle();
        mixer->processChannelList (0);
        const auto& state = mixer->getChannelState (0);
        EXPECT_EQ (state.outputPeaks[0], 0.0f) << int (address.kind) << "/" << int (address.index);
        EXPECT_EQ (state.mainGains[0], 0.0);
        for (const auto& region : mixer->getCurrentHalf().regions)
            for (int i = 0; i < MixerCore::numBuses; ++i)
                EXPECT_FALSE (region.buses[i].flag || region.outputs[i].first.flag);
    }
}

TEST_F (MixerCoreTest, AFinalGainChangeRampsLinearlyToExactlyZeroAtTheLastFrame)
{
    auto& request = channel (0, 2, { 4, 0, 0 });
    chain (0, { 0 });
    mixer->startChannel (0);
    // The change comes after startChannel, which took 1.0 as the starting gain. Made before it,
    // the channel would start at 0 and there would be no ramp to see.
    request.finalGain = 0.0f;
    mixer->startCycle();
    mixer->processChannelList (0);
    const auto& out = mixer->getCurrentHalf().regions[0].outputs[0].first.block;
    // The ramp takes its first step on the first frame: frame 0 has 63/64 = 0.984375 and frame 63
    // has 0. The left input is 1.0, so the samples are the gain itself.
    for (int frame = 0; frame < AudioBlock::numFrames; ++frame)
        EXPECT_FLOAT_EQ (out.samples[2 * frame], 1.0f - static_cast<float> (frame + 1) / 64.0f) << frame;
    EXPECT_EQ (out.samples[126], 0.0f);
    // The ramp's end is stored as the start of the next block's ramp, so the gain does not jump
    // between blocks.
    EXPECT_EQ (mixer->getChannelState (0).previousFinalGain, 0.0f);
}

TEST_F (MixerCoreTest, AMarkedChannelRunsOnceMoreThenNotUntilItStartsAgain)
{
    auto& request = channel (3, 0, { 3, 0, 0 });
    chain (1, { 3 });
    mixer->startChannel (3);
    // Set on a running channel, the mark still allows one more block, and the cycles after that
    // skip the channel although it stays in the list.
    request.mark = 1;
    for (const bool written : { true, false, false })
    {
        mixer->startCycle();
        mixer->processChannelList (1);
        // List 1 writes into region 1, as list 0 writes into region 0.
        EXPECT_EQ (mixer->getCurrentHalf().regions[1].buses[0].flag, written);
    }
    request.mark = 0;
    mixer->startChannel (3);
    mixer->startCycle();
    mixer->processChannelList (1);
    EXPECT_TRUE (mixer->getCurrentHalf().regions[1].buses[0].flag);
}

// At positions 0 and 1 the 0.5 passed to compute scales the input of 0.5 to 0.25. At position 2
// the EQ is left out and 0.5 arrives unchanged. The test at position 2 keeps the same
// coefficients, so only the position can make the difference.
TEST_F (MixerCoreTest, TheEQRunsAtItsPositionAndNotAtAllAtPositionTwo)
{
    ThreeBandEQCoefficients coefficients;
    auto& request = channel (0, 0, { 4, 1, 0 });
    request.chain.eq = coefficients.compute (true, 0.5f, 0.0, 3200.0, 0.0, 0.0);
    chain (0, { 0 });
    for (const auto& [position, expected] : { std::pair { 0, 0.25f }, { 1, 0.25f }, { 2, 0.5f } })
    {
        request.chain.eqPosition = position;
        mixer->startChannel (0);
        mixer->startCycle();
        mixer->processChannelList (0);
        EXPECT_NEAR (mixer->getCurrentHalf().regions[0].outputs[1].first.block.samples[10], expected, 1e-5f) << position;
    }
}

TEST_F (MixerCoreTest, InsertSlotsRunInRackOrderThroughTheEffectSlots)
{
    auto& request = channel (0, 0, { 3, 2, 0 });
    request.chain.eqPosition = 2;
    request.chain.insertSlots[0] = 1;
    request.chain.insertSlots[1] = 200; // outside the pool: skipped
    chain (0, { 0 });
    // The algorithm is chosen before activateSlot reads the request, and the request is enabled
    // afterwards.
    pool->getRequest (1).chainByte = 0;
    pool->getSlot (1).activateSlot (pool->getRequest (1));
    pool->getRequest (1).enabled = true;
    mixer->startChannel (0);
    mixer->startCycle();
    mixer->processChannelList (0);
    // One cycle has moved the slot into its fade, so the rack did run it. The level holds at 0.5
    // during the fade because the bypass makes wet equal to dry.
    EXPECT_EQ (pool->getSlot (1).getState(), EffectSlotContext::DryToWet);
    EXPECT_FLOAT_EQ (mixer->getCurrentHalf().regions[0].buses[2].block.samples[0], 0.5f) << "the bypass passes the signal";
}

TEST_F (MixerCoreTest, SourcesReadThisCycleThePreviousOneOrSilence)
{
    // Channel 0 writes bus 0 of region 0 each cycle; the others read it in different ways.
    channel (0, 0, { 3, 0, 0 });
    auto& now = channel (1, 0, { 3, 1, 0 });
    // The third number of a source picks the cycle: 0 reads the bus as it stands in this cycle, 1
    // reads what the previous cycle left there.
    now.inputSource = { 3, 0, 0 };
    auto& before = channel (2, 0, { 3, 2, 0 });
    before.inputSource = { 3, 0, 1 };
    auto& unwritten = channel (3, 0, { 3, 3, 0 });
    unwritten.inputSource = { 3, 3, 0 };
    auto& badRegion = channel (4, 0, { 4, 3, 0 });
    badRegion.inputSource = { 3, 0, 0 };
    badRegion.inputRegion = 2;
    // The order decides what is read. Channel 3 reads bus 3 before anything has written it, and
    // channel 1 must stand behind channel 0 to find this cycle's bus 0.
    chain (0, { 3, 0, 1, 2, 4 });
    for (int i = 0; i < 5; ++i)
        mixer->startChannel (i);

    mixer->startCycle();
    inputs[0] = constantBlock (0.5f, 0.5f);
    mixer->processChannelList (0);
    auto& region = mixer->getCurrentHalf().regions[0];
    EXPECT_EQ (region.buses[1].block.samples[0], 0.5f) << "a bus written earlier in the chain";
    EXPECT_EQ (region.buses[2].block.samples[0], 0.0f) << "the previous cycle wrote nothing";
    EXPECT_EQ (region.buses[3].block.samples[0], 0.0f) << "a bus nobody wrote reads silence";
    EXPECT_EQ (region.outputs[3].first.block.samples[0], 0.0f) << "a region other than 0 or 1 reads silence";

    mixer->startCycle();
    // The input changes between the cycles so the two can be told apart: 0.5 on bus 2 is the
    // earlier cycle, 0.25 would be the current one.
    inputs[0] = constantBlock (0.25f, 0.25f);
    mixer->processChannelList (0);
    EXPECT_EQ (mixer->getCurrentHalf().regions[0].buses[2].block.samples[0], 0.5f) << "the previous cycle's bus";
}

TEST_F (MixerCoreTest, ThreadBusesAreSummedIntoChannelBusesAndInputModesPickASide)
{
    // This request sets no input source and so reads its own channel bus, where the thread buses
    // are gathered.
    auto& own = table.requests[5];
    own.mainRoute = { { 3, 0, 0 }, { 1.0f, 0.0f, 0.0f, 1.0f } };
    own.finalGain = 1.0f;
    auto& leftOnly = channel (6, 0, { 3, 1, 0 });
    leftOnly.inputMode = 1;
    auto& rightOnly = channel (7, 0, { 3, 2, 0 });
    rightOnly.inputMode = 2;
    chain (0, { 5, 6, 7 });
    for (const auto i : { 5, 6, 7 })
        mixer->startChannel (i);

    // Threads 0 and 2 add to channel 5: 0.25 + 0.25 = 0.5 on the left and 0.125 + 0.125 = 0.25 on
    // the right. This is done before startCycle, which does the summing and clears the thread
    // flags for the next round.
    mixer->getThreadBus (0, 5).accumulate (constantBlock (0.25f, 0.125f));
    mixer->getThreadBus (2, 5).accumulate (constantBlock (0.25f, 0.125f));
    mixer->getThreadBus (1, 6).block = constantBlock (9.0f, 9.0f); // unflagged: not summed
    mixer->startCycle();
    EXPECT_FALSE (mixer->getThreadBus (0, 5).flag);
    mixer->processChannelList (0);
    const auto& region = mixer->getCurrentHalf().regions[0];
    EXPECT_EQ (region.buses[0].block.samples[0], 0.5f);
    EXPECT_EQ (region.buses[0].block.samples[1], 0.25f);
    EXPECT_FALSE (mixer->getCurrentHalf().channelBuses[6].flag);
    // Mode 1 puts the left input, 0.5, on both sides; mode 2 puts the right input, -0.5, on both.
    // Each check reads the side that would differ without the mode.
    EXPECT_EQ (region.buses[1].block.samples[1], 0.5f);
    EXPECT_EQ (region.buses[2].block.samples[0], -0.5f);
}

TEST_F (MixerCoreTest, AnOutputChannelRunsItsRackAndSmoothedGainIntoTheSecondBlock)
{
    OutputChannelRecord record;
    record.chain.eqPosition = 2;
    record.gain = 0.5f;
    OutputChannelChain output;
    output.initialise (record);

    WideMixerBuffer buffer;
    buffer.first.accumulate (constantBlock (0.5f, -1.0f));
    output.process (*mixer, buffer, record);
    // initialise starts the smoothed gain at the record's 0.5, so the first sample is already 0.5
    // * 0.5 = 0.25. The peak below is a magnitude: -1.0 * 0.5 counts as 0.5.
    EXPECT_EQ (buffer.second.samples[0], 0.25f);
    EXPECT_EQ (output.getPeaks()[1], 0.5f);

    // A new gain is approached by 1/256 of the difference per frame.
    record.gain = 1.0f;
    output.process (*mixer, buffer, record);
    // After one step the gain is 1 - 0.5 * 255/256 = 0.50195, and the sample is half of that. The
    // first block still holds its 0.5, since process writes its result to the second one.
    EXPECT_FLOAT_EQ (buffer.second.samples[0], 0.5f * static_cast<float> (1.0 - 0.5 * (255.0 / 256.0)));

    buffer.first.flag = false;
    output.process (*mixer, buffer, record);
    EXPECT_EQ (buffer.second.samples[0], 0.0f) << "an unwritten output is silence";
}

TEST_F (MixerCoreTest, EveryRacksEffectsPassThroughOutputStagesThatSmoothTheEffectsOutputGainAndKeepItsPeaks)
{
    // Two slots running the bypass algorithm, faded in: what comes out of them is their input, so
    // what the racks give is the stages' gain.
    for (const int slot : { 0, 1 })
    {
        auto& request = pool->getRequest (slot);
        request.chainByte = 0;
        pool->getSlot (slot).activateSlot (request);
        request.enabled = true;
        AudioBlock faded;
        // The bound of 1000 blocks turns a slot that never gets to On into a failed assertion
        // instead of an endless loop.
        for (int block = 0; block < 1000 && pool->getSlot (slot).getState() != EffectSlotContext::On; ++block)
            pool->getSlot (slot).processSlot (*mixer, request, inputs[0], faded);
        ASSERT_EQ (pool->getSlot (slot).getState(), EffectSlotContext::On);
    }
    auto& effect = pool->getRequest (1);

    // One rack under test: `run` processes a block and returns where the result lies, `stage`
    // finds the output stage of place 1. Both are functions so that the same checks serve the
    // three racks.
    struct Rack
    {
        const char* where;
        std::function<const AudioBlock&()> run;
        std::function<const EffectOutputStage&()> stage;
    };
    auto& request = channel (0, 0, { 3, 2, 0 });
    request.chain.eqPosition = 2;
    chain (0, { 0 });
    OutputChannelRecord record;
    record.chain.eqPosition = 2;
    OutputChannelChain output;
    WideMixerBuffer buffer;
    const auto runOutput = [&]() -> const AudioBlock&
    {
        // Clearing the flag makes accumulate overwrite. Otherwise the input would pile up from run
        // to run, 0.5, 1.0, 1.5.
        buffer.first.flag = false;
        buffer.first.accumulate (inputs[0]);
        output.process (*mixer, buffer, record);
        return buffer.second;
    };
    const Rack racks[] {
        { "a channel's insert",
          [&]() -> const AudioBlock&
          {
              mixer->startCycle();
              mixer->processChannelList (0);
              return mixer->getCurrentHalf().regions[0].buses[2].block;
          },
          [&]() -> const EffectOutputStage& { return mixer->getChannelState (0).rack.getStage (1); } },
        { "an output's pre-fader insert", runOutput, [&]() -> const EffectOutputStage& { return output.getPreFaderRack().getStage (1); } },
        { "an output's post-fader insert", runOutput, [&]() -> const EffectOutputStage& { return output.getPostFaderRack().getStage (1); } },
    };
    for (int r = 0; r < 3; ++r)
    {
        const auto& rack = racks[r];
        SCOPED_TRACE (rack.where);
        // The branches follow the order of `racks`: 0 is the channel, 1 the pre-fader rack, 2 the
        // post-fader rack.
        std::uint8_t* places = r == 0 ? request.chain.insertSlots : r == 1 ? record.chain.insertSlots : record.postFaderSlots;
        // The racks are emptied first, 255 lying outside the pool of two slots. The pre-fader and
        // post-fader racks lie on one signal path, so an effect left over from the last round
        // would apply its gain a second time.
        std::fill (request.chain.insertSlots, request.chain.insertSlots + 4, std::uint8_t (255));
        std::fill (record.chain.insertSlots, record.chain.insertSlots + 4, std::uint8_t (255));
        std::fill (record.postFaderSlots, record.postFaderSlots + 4, std::uint8_t (255));
        places[1] = 1;
        // Set before the starts below, because a starting stage takes over the gain it finds.
        effect.outputGain = 0.5;
        mixer->startChannel (0);
        output.initialise (record);

        // A rack that starts has its effect's stage start at the effect's gain: no ramp.
        const auto& first = rack.run();
        EXPECT_FLOAT_EQ (first.samples[0], 0.25f);
        EXPECT_FLOAT_EQ (first.samples[AudioBlock::numSamples - 1], -0.25f);
        EXPECT_TRUE (rack.stage().isEnabled());
        EXPECT_FLOAT_EQ (rack.stage().getPeaks()[0], 0.25f);
        EXPECT_FLOAT_EQ (rack.stage().getPeaks()[1], 0.25f);

        // A new output gain is approached by 1/256 of the difference per frame.
        effect.outputGain = 1.0;
        const auto& moving = rack.run();
        EXPECT_FLOAT_EQ (moving.samples[0], 0.5f * static_cast<float> (1.0 - 0.5 * (255.0 / 256.0)));
        // The left sample of the last frame has had 64 steps: (255/256)^64 is about 0.778, the
        // gain about 0.611 and the sample about 0.305. The gain rises through the block, so this
        // is also the left peak.
        EXPECT_FLOAT_EQ (moving.samples[AudioBlock::numSamples - 2], 0.5f * static_cast<float> (1.0 - 0.5 * std::pow (255.0 / 256.0, 64)));
        EXPECT_FLOAT_EQ (rack.stage().getPeaks()[0], moving.samples[AudioBlock::numSamples - 2]);

        // Another effect in the place is another stage, which starts at its own gain.
        pool->getRequest (0).outputGain = 0.25;
        // The place changes without a restart. The first sample is 0.5 * 0.25 = 0.125 at once,
        // where a stage carried over from slot 1 would still be gliding down from its higher gain.
        places[1] = 0;
        EXPECT_FLOAT_EQ (rack.run().samples[0], 0.125f);
    }
}
