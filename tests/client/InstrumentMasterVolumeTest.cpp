// A client's Master Volume message reaches the instrument program's main output on the engine thread.
#include "ClientTestFixture.h"

#include "API/Client/RemoteEventManager.h"
#include "Engine/NullAudioDriver.h"
#include "InstrumentProduct.h"
#include "Mixer/MainOutputBase.h"

#include <atomic>
#include <memory>
#include <thread>

namespace CorvaneClientTest
{
namespace
{
class InstrumentMasterVolumeTest : public ClientTestFixture
{
protected:
    void SetUp() override
    {
        ClientTestFixture::SetUp();
        Corvane::Engine::StartOptions options;
        options.server = &server();
        options.usesPreferencesFile = false;
        ASSERT_TRUE (context->startEngine (options));
        driver = std::make_unique<Corvane::NullAudioDriver> (*context->getAudioThreadManager());
    }

    void startDriver()
    {
        std::atomic<bool> firstPeriod { false };
        driver->setFirstPeriodCallback ([&firstPeriod] { firstPeriod.store (true); });
        driver->startDriver();
        while (! firstPeriod.load())
            std::this_thread::sleep_for (1ms);
        driver->setFirstPeriodCallback ({});
    }

    void TearDown() override
    {
        driver.reset();
        if (context != nullptr)
            context->stopEngine();
        ClientTestFixture::TearDown();
    }

    float masterGain() const
    {
        auto* engine = static_cast<Corvane::Engine*> (context->getEngine());
        return engine->getMainOutput()->getParameters()[Corvane::MainOutputBase::masterVolumeWord];
    }

    Corvane::InstrumentProduct product; // outlives the fixture's root
    std::unique_ptr<Corvane::NullAudioDriver> driver;
};
} // namespace

TEST_F (InstrumentMasterVolumeTest, RawMasterVolumeSetsTheMainOutputsGainOnTheEngineThread)
{
    startDriver();
    ASSERT_NE (static_cast<Corvane::Engine*> (context->getEngine())->getMainOutput(), nullptr);
    EXPECT_FLOAT_EQ (masterGain(), 1.0f);

    const std::uint8_t quarter[] = { 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7 };
    client->getEventManager()->sendRawMidiMessage (quarter, sizeof (quarter)); // returns once applied
    EXPECT_NEAR (masterGain(), 0.25f, 1e-4f);

    // Served by the engine's control tick, not run on the server's thread.
    EXPECT_FALSE (context->getSynchronousCallQueue().isBypassed());
    EXPECT_FALSE (context->getSynchronousCallQueue().isStalled());

    const std::uint8_t otherDevice[] = { 0xF0, 0x7F, 0x05, 0x04, 0x01, 0x7F, 0x7F, 0xF7 };
    client->getEventManager()->sendRawMidiMessage (otherDevice, sizeof (otherDevice));
    EXPECT_NEAR (masterGain(), 0.25f, 1e-4f);
}

TEST_F (InstrumentMasterVolumeTest, AMessageBeforeTheFirstPeriodKeepsItsGain)
{
    // The call waits for the engine's first control tick, which comes before the main output's
    // first period initialises its parameters.
    const std::uint8_t quarter[] = { 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7 };
    std::thread sender ([&] { client->getEventManager()->sendRawMidiMessage (quarter, sizeof (quarter)); });
    std::this_thread::sleep_for (50ms);
    startDriver();
    sender.join();
    std::this_thread::sleep_for (50ms);
    EXPECT_NEAR (masterGain(), 0.25f, 1e-4f);
}
} // namespace CorvaneClientTest
