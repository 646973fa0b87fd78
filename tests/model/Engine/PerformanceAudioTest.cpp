// A performance installed as the current one sounds through the engine's periods: its tracks get
// mixer slots, the performance orders its mixer chain, and the slot's output stage carries the
// tracks' audio through buses, sends and aux tracks into the driver's output.
#include "../Mixer/AudioBlocks.h"
#include "Mixer/AudioTrack.h"
#include "Mixer/AuxTrack.h"
#include "Mixer/MainOutputBase.h"
#include "Performance/PerformanceSelect.h"
#include "RunningRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

using namespace Corvane;

namespace
{
using namespace std::chrono_literals;

struct PassingProcessor : MainOutputProcessor
{
    PassingProcessor() { gainEnabled = masterVolumeEnabled = true; }
    void initialise (float*) override {}
    void render (ProductContext&, float*, AudioBlock&) override {}
};

struct UnityMainOutput : MainOutputBase
{
    using MainOutputBase::MainOutputBase;
    std::unique_ptr<float[]> createParameterBlock() override { return std::make_unique<float[]> (2); }
    std::unique_ptr<MainOutputProcessor> createProcessor() override { return std::make_unique<PassingProcessor>(); }
    void initialiseParameters (float* block) override { block[0] = block[1] = 1.0f; }
    void updateParameters (float* block) override { block[0] = 1.0f; }
};

struct ProductWithMainOutput : CorvaneTest::TestProduct
{
    std::unique_ptr<MainOutputBase> createMainOutput (ProductContext& context) override { return std::make_unique<UnityMainOutput> (context); }
};

// The pan law: a pan p > 0 moves the left input towards the right by the quarter-circle angle,
// p < 0 moves the right input towards the left; the other side keeps the gain.
std::array<float, 4> panLaw (float pan, float gain)
{
    const auto angle = (pan > 0.0f ? pan : pan + 1.0f) * std::numbers::pi_v<float> / 2.0f;
    if (pan > 0.0f)
        return { std::cos (angle) * gain, std::sin (angle) * gain, 0.0f, gain };
    return { gain, 0.0f, std::cos (angle) * gain, std::sin (angle) * gain };
}

std::pair<float, float> throughMatrix (const std::array<float, 4>& m, std::pair<float, float> in)
{
    return { m[0] * in.first + m[2] * in.second, m[1] * in.first + m[3] * in.second };
}

class PerformanceAudioTest : public ::testing::Test, protected CorvaneTest::RunningRoot<ProductWithMainOutput>
{
protected:
    // No voices sound here: the ledger's stealing stays as the engine starts it.
    PerformanceAudioTest() { start ({ .stealsReactively = true }); }

    // Renders periods, with `input` on the channel bus of track 0 while it has a mixer slot, until
    // `done` holds; false after two seconds.
    template <typename Condition>
    bool renderUntil (Condition&& done, std::pair<float, float> input)
    {
        for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < CorvaneTest::eventDeadline;)
        {
            auto& source = slot (0);
            for (int i = 0; i < 10; ++i)
            {
                if (const auto mixerSlot = source.getTypedObject()->getActiveMixerSlot(); mixerSlot >= 0)
                    context->getMixerCore()->getThreadBus (0, mixerSlot).accumulate (CorvaneTest::constantBlock (input.first, input.second));
                driver->renderPeriods (1);
            }
            if (done())
                return true;
            std::this_thread::sleep_for (1ms);
        }
        return false;
    }

    std::int32_t chainLength (int chain)
    {
        auto& table = context->getMixerCore()->getSlotTable();
        std::int32_t length = 0;
        for (auto index = table.heads[chain]; index >= 0 && length < MixerSlotTable::maxChannels; index = table.requests[index].next)
            ++length;
        return length;
    }
};
} // namespace

TEST_F (PerformanceAudioTest, ATracksBlockReachesTheOutputThroughABusAnAudioTrackASendAndAnAuxTrack)
{
    // Track 0 (audio) plays its channel bus: its output goes to bus 1, its first send (pre-fader,
    // -6 dB) to the aux track 1; audio track 2 takes bus 1 and the aux track goes to "Main Out".
    constexpr float outputPan = 0.5f, sendPan = -0.3f;
    const float sendGain = std::pow (10.0f, -6.0f / 20.0f);
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
        auto& tracks = performance->getTracks();
        tracks.createChildren (tracks.getNumChildren(), 3 - tracks.getNumChildren(), 2);
        performance->getBuses().createChildren (0, 1, 2);
        for (auto [index, type] : { std::pair { 0, DynamicTrack::audio }, { 1, DynamicTrack::aux }, { 2, DynamicTrack::audio } })
            slot (index).getTypeParameter().setValue (Value::makeInt (type), 2);

        auto& source = *slot (0).getTypedObject();
        auto& bus = source.getOutput().getBus();
        bus.setValue (Value::makeInt (bus.encode (2, 0, 0)), 2);
        source.getOutput().getPan().setValue (Value::makeInt (static_cast<std::int32_t> (outputPan * 100)), 2);
        source.getSends().createChildren (0, 1, 2);
        auto& send = *source.getSends().getSend (0);
        send.getBus().selectAuxTrackAt (0);
        send.getVolume().setValue (Value::makeInt (-60), 2);
        send.getPan().setValue (Value::makeInt (static_cast<std::int32_t> (sendPan * 100)), 2);
        send.getRouting().setValue (Value::makeInt (Track::TrackSend::preFader), 2);

        auto& input = static_cast<AudioTrack&> (*slot (2).getTypedObject());
        auto& selector = *input.getInputSelector();
        selector.setValue (Value::makeInt (selector.encode (2, 0, 0)), 2);
        input.getMonitor().setValue (Value::makeInt (1), 2);
    }
    context->getPerformanceSelect().selectPerformance (0);

    const std::pair input { 0.5f, 0.25f };
    ASSERT_TRUE (renderUntil ([&] { return chainLength (0) == 3; }, input)) << "the three tracks sound in slot 0's chain";
    // The routes' gains approach their targets by 1/256 a frame, the performance fades in.
    for (int i = 0; i < 400; ++i)
        renderUntil ([] { return true; }, input);

    const auto viaBus = throughMatrix (panLaw (outputPan, 1.0f), input);
    const auto viaAux = throughMatrix (panLaw (sendPan, sendGain), input);
    EXPECT_NEAR (driver->getOutput()[0][63], viaBus.first + viaAux.first, 1e-4f);
    EXPECT_NEAR (driver->getOutput()[1][63], viaBus.second + viaAux.second, 1e-4f);

    // Monitor off: the audio track passes nothing of the bus, and only the aux path is left.
    editLocked ([this] { static_cast<AudioTrack&> (*slot (2).getTypedObject()).getMonitor().setValue (Value::makeInt (0), 2); });
    renderUntil ([] { return true; }, input);
    EXPECT_NEAR (driver->getOutput()[0][63], viaAux.first, 1e-4f);
    EXPECT_NEAR (driver->getOutput()[1][63], viaAux.second, 1e-4f);
}

TEST_F (PerformanceAudioTest, TheAudioOutputChannelsVolumeScalesWhatTheSlotSendsToItsBus)
{
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
        ASSERT_EQ (performance->getTracks().getNumChildren(), 1) << "the default performance's one track";
        slot (0).getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 2);
    }
    context->getPerformanceSelect().selectPerformance (0);

    const std::pair input { 0.5f, 0.25f };
    ASSERT_TRUE (renderUntil ([&] { return chainLength (0) == 1; }, input));
    for (int i = 0; i < 400; ++i)
        renderUntil ([] { return true; }, input);
    const auto full = driver->getOutput()[0][63];
    ASSERT_GT (std::abs (full), 0.1f) << "the track reaches the main output at 0 dB";
    // The slot's frame counters run at the effect LFOs' rates (0.7 Hz by default, a cycle is 2^32).
    const double lfoIncrement = 0.7 * 4294967296.0 / 48000.0;
    EXPECT_NEAR (context->getEngineRenderer()->getOutputStage (0).getCounter (0).increment, lfoIncrement, lfoIncrement * 0.01);

    // -6 dB on the main output's channel: the slot's record carries the channel's gain.
    editLocked ([this] { performance->getAudioOutputs().getChannel (0)->getVolume().setValue (Value::makeInt (-60), 2); });
    for (int i = 0; i < 100; ++i)
        renderUntil ([] { return true; }, input);
    EXPECT_NEAR (driver->getOutput()[0][63], full * std::pow (10.0f, -6.0f / 20.0f), 1e-3f);
}
