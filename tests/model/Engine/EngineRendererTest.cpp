// The engine's periods carry the mixer's output through the product's main output into the
// driver's buffers.
#include "../Mixer/AudioBlocks.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Engine/NullAudioDriver.h"
#include "File/FileSystem.h"
#include "Mixer/MainOutputBase.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Corvane;

namespace
{
using namespace std::chrono_literals;

// Leaves the main bus as it is; the product's gain is whatever the test sets.
struct PassingProcessor : MainOutputProcessor
{
    PassingProcessor()
    {
        gainEnabled = true;
        masterVolumeEnabled = true;
    }
    void initialise (float*) override {}
    void render (ProductContext&, float*, AudioBlock&) override {}
};

struct TestMainOutput : MainOutputBase
{
    using MainOutputBase::MainOutputBase;
    std::unique_ptr<float[]> createParameterBlock() override { return std::make_unique<float[]> (2); }
    std::unique_ptr<MainOutputProcessor> createProcessor() override { return std::make_unique<PassingProcessor>(); }
    void initialiseParameters (float* block) override { block[0] = block[1] = 1.0f; }
    void updateParameters (float* block) override { block[0] = productGain.load(); }
    std::atomic<float> productGain { 1.0f };
};

struct ProductWithMainOutput : CorvaneTest::TestProduct
{
    std::unique_ptr<MainOutputBase> createMainOutput (ProductContext& context) override
    {
        return std::make_unique<TestMainOutput> (context);
    }
};

class EngineRendererTest : public ::testing::Test
{
protected:
    EngineRendererTest() { FileSystem::getInstance()->initialise (folder.path().string(), true); }

    ~EngineRendererTest() override
    {
        driver.reset();
        context->stopEngine();
    }

    void startEngine()
    {
        Engine::StartOptions options;
        options.server = &context->getServer();
        options.usesPreferencesFile = false;
        ASSERT_TRUE (context->startEngine (options));
        driver = std::make_unique<NullAudioDriver> (*context->getAudioThreadManager());
    }

    // Channel 0 of sounding slot 0 takes what synthesis thread 0 delivers and sends it to audio
    // output 0; the slot sounds at full gain as if a performance had started in it.
    void routeChannelToMainOutput()
    {
        auto& transitions = context->getHvtManager();
        transitions.getSlotSubRateBlock (0).outputGain = 1.0f;
        transitions.getSlotOutputBlock (0).active = true;
        auto& mixer = *context->getMixerCore();
        auto& request = mixer.getSlotTable().requests[0];
        request.mainRoute.address.kind = 4;
        request.mainRoute.address.index = 0;
        request.mainRoute.gains[0] = request.mainRoute.gains[3] = 1.0f;
        request.finalGain = 1.0f;
        mixer.getSlotTable().heads[0] = 0;
        mixer.startChannel (0);
    }

    // One period, with a voice signal of (left, right) delivered for it.
    void renderWithVoice (float left, float right)
    {
        context->getMixerCore()->getThreadBus (0, 0).accumulate (CorvaneTest::constantBlock (left, right));
        driver->renderPeriods (1);
    }

    CorvaneTest::TemporaryFolder folder;
    ProductWithMainOutput product;
    std::unique_ptr<Context> context = std::make_unique<Context>();
    std::unique_ptr<NullAudioDriver> driver;
};
} // namespace

TEST_F (EngineRendererTest, StartBuildsTheEffectPoolAndTheMainOutputUnderTheServerUntilStop)
{
    startEngine();

    ASSERT_NE (context->getEffectSlotManager(), nullptr);
    EXPECT_EQ (context->getEffectSlotManager()->numSlots, 2 * SynthLimits::getMaxNumPerformanceEffects());
    EXPECT_EQ (context->getEffectSlotManager()->getSlot (0).getDelayWords(), EffectSlotManager::delayWordsPerSlot);

    auto* engine = static_cast<Engine*> (context->getEngine());
    auto* output = engine->getMainOutput();
    ASSERT_NE (output, nullptr);
    EXPECT_EQ (output->getParent(), static_cast<Object*> (&context->getServer()));
    EXPECT_EQ (context->getServer().getChildByName ("Main Output"), output);

    driver.reset();
    context->stopEngine();
    EXPECT_EQ (context->getServer().getChildByName ("Main Output"), nullptr);
}

TEST_F (EngineRendererTest, AVoiceSignalReachesTheDriverThroughTheMainOutputsGain)
{
    startEngine();
    routeChannelToMainOutput();

    renderWithVoice (0.5f, -0.25f);
    for (int frame : { 0, 63 })
    {
        EXPECT_FLOAT_EQ (driver->getOutput()[0][frame], 0.5f) << frame;
        EXPECT_FLOAT_EQ (driver->getOutput()[1][frame], -0.25f) << frame;
    }

    // A period without a voice is silent: the buses do not carry over.
    driver->renderPeriods (1);
    EXPECT_EQ (driver->getOutput()[0][10], 0.0f);

    // The main output's gain ramps: 1,180 frames take 99% of a step.
    static_cast<TestMainOutput*> (static_cast<Engine*> (context->getEngine())->getMainOutput())->productGain = 0.5f;
    for (int period = 0; period < 19; ++period)
        renderWithVoice (1.0f, 1.0f);
    EXPECT_NEAR (driver->getOutput()[0][63], 0.5f, 0.005f);
    EXPECT_GT (driver->getOutput()[0][63], 0.5f);
}

TEST_F (EngineRendererTest, MasterVolumeFromTheClientsReachesTheMainOutputOnTheEngineThread)
{
    startEngine();
    // The first period initialises the main output's parameters.
    std::atomic<bool> firstPeriod { false };
    driver->setFirstPeriodCallback ([&firstPeriod] { firstPeriod.store (true); });
    driver->startDriver();
    while (! firstPeriod.load())
        std::this_thread::sleep_for (1ms);

    const std::uint8_t message[] = { 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7 };
    context->getEventManager().receiveRawMidi (message, sizeof (message));

    auto* output = static_cast<Engine*> (context->getEngine())->getMainOutput();
    EXPECT_NEAR (output->getParameters()[MainOutputBase::masterVolumeWord], 0.25f, 1e-4f);
    EXPECT_FALSE (context->getSynchronousCallQueue().isBypassed());
    EXPECT_FALSE (context->getSynchronousCallQueue().isStalled());

    // The mixer thread's ramp follows within about 18 periods (24 ms); a loaded machine skips
    // periods, so wait for 150 rendered periods rather than a fixed time.
    const auto from = driver->getPeriodsRendered();
    const auto deadline = std::chrono::steady_clock::now() + CorvaneTest::eventDeadline;
    while (driver->getPeriodsRendered() < from + 150 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (5ms);
    driver->stopDriver();
    EXPECT_NEAR (output->getProcessor()->currentGain, 0.25, 0.01);
}
