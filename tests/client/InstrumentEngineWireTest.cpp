// What a client sees of the instrument's engine: the thread meters of the instrument program, its
// cost and clock while idle, and the debug settings' test signal reaching the driver's output.
#include "ClientTestFixture.h"

#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "Engine/NullAudioDriver.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneClientTest
{
using Corvane::Client;
using Corvane::QztClient;
using Corvane::Value;
using CorvaneTest::InstrumentProcess;

TEST (InstrumentProgramMeters, TheCpuMeterReadsAboveZeroSoonAfterTheClientConnectsWhileTheIdleWorkersReadZero)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort ((data.path() / "Instrument").string(), port);
    ASSERT_NE (instrument, nullptr);

    {
        QztClient client;
        ASSERT_EQ (client.connectTo ("Meter Test", "1.0", "127.0.0.1", port), Client::connected);

        // The period thread renders every period, sounding or not.
        const auto start = std::chrono::steady_clock::now();
        auto total = client.getObject ("|Meters|Average Total CPU Usage");
        ASSERT_NE (total.get(), nullptr);
        // A second is the aim; the allowance covers a machine busy with other builds.
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return total->getValue().toInt() > 0; }));
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
        RecordProperty ("MillisecondsUntilTheCpuMeterReadAboveZero", static_cast<int> (waited.count()));

        // Nothing sounds: the synthesis and mixer threads stay parked.
        for (const auto* path : { "|Meters|Mixer Thread Usage", "|Meters|Synthesis Thread Usage|0", "|Meters|Synthesis Thread Usage|1",
                                  "|Meters|Synthesis Thread Usage|2" })
        {
            auto meter = client.getObject (path);
            ASSERT_NE (meter.get(), nullptr) << path;
            EXPECT_TRUE (CorvaneTest::waitFor ([&] { return meter->getValue().toInt() == 0; })) << path;
        }

        auto streaming = client.getObject ("|Meters|Streaming Buffer Count");
        ASSERT_NE (streaming.get(), nullptr);
        EXPECT_EQ (streaming->getValue().toInt(), 0) << "no voice streams";
    }

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}

TEST (InstrumentProgramMeters, AnIdleProgramSleepsWhileItsClockBeatsSevenHundredFiftyPeriodsASecond)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort ((data.path() / "Instrument").string(), port);
    ASSERT_NE (instrument, nullptr);
    using Clock = std::chrono::steady_clock;
    const auto secondsSince = [] (Clock::time_point start) { return std::chrono::duration<double> (Clock::now() - start).count(); };

    // No client and nothing sounding: the program's threads sleep between the periods they count.
    // On a machine busy with other work every wake-up costs more; the quietest of up to three
    // windows tells what the program itself spends.
    const auto limit = 0.05 * InstrumentProcess::sanitizerSlowdown();
    auto idleShare = 1.0;
    for (int window = 0; window < 3 && idleShare >= limit; ++window)
    {
        const auto idleStart = Clock::now();
        const auto cpuAtStart = instrument->cpuSeconds();
        ASSERT_GE (cpuAtStart, 0.0);
        std::this_thread::sleep_for (std::chrono::seconds (10));
        idleShare = std::min (idleShare, (instrument->cpuSeconds() - cpuAtStart) / secondsSince (idleStart));
    }
    RecordProperty ("IdleCpuPerMilleOfOneCore", static_cast<int> (idleShare * 1000.0));
    EXPECT_LT (idleShare, limit);

    // The tempo LED lights on every beat of the clock that the periods advance: the time between
    // beats tells how many periods pass in a second.
    QztClient client;
    ASSERT_EQ (client.connectTo ("Period Test", "1.0", "127.0.0.1", port), Client::connected);
    auto led = client.getObject ("|Meters|Tempo LED");
    auto tempo = client.getObject ("|Meters|Current Tempo");
    ASSERT_NE (led.get(), nullptr);
    ASSERT_NE (tempo.get(), nullptr);
    const auto beatsPerMinute = tempo->getValue().toInt() / 100.0;
    ASSERT_GT (beatsPerMinute, 0.0);

    std::vector<Clock::time_point> beats;
    const auto watchStart = Clock::now();
    for (bool lit = led->getValue().toInt() != 0; secondsSince (watchStart) < 8.0;)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        const bool now = led->getValue().toInt() != 0;
        if (now && ! lit)
            beats.push_back (Clock::now());
        lit = now;
    }
    ASSERT_GE (beats.size(), 4u) << "at " << beatsPerMinute << " BPM; led " << led->getValue().toInt() << " enabled " << led->isEnabled() << " type " << (int) led->getValue().getType();
    const auto secondsPerBeat = std::chrono::duration<double> (beats.back() - beats.front()).count() / static_cast<double> (beats.size() - 1);
    const auto periodsPerBeat = 750.0 * 60.0 / beatsPerMinute;
    const auto periodsPerSecond = periodsPerBeat / secondsPerBeat;
    RecordProperty ("PeriodsPerSecond", static_cast<int> (periodsPerSecond + 0.5));
    // The meter is read every 20 ms and the idle driver renders up to 32 ms at once.
    EXPECT_NEAR (periodsPerSecond, 750.0, 750.0 * 0.03) << beats.size() << " beats at " << beatsPerMinute << " BPM";

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}

namespace
{
class InstrumentTestSignalTest : public ClientTestFixture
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

    void TearDown() override
    {
        driver.reset();
        if (context != nullptr)
            context->stopEngine();
        ClientTestFixture::TearDown();
    }

    std::unique_ptr<Corvane::NullAudioDriver> driver;
};
} // namespace

TEST_F (InstrumentTestSignalTest, EnableFromAClientPutsA1000HzSineAtFullScaleOnBothOutputs)
{
    // The driver runs stepped: its buffers are read between periods.
    driver->renderPeriods (1);
    auto enable = client->getObject ("|System Preferences|Debug Settings|Test Signal Generator|Enable");
    ASSERT_NE (enable.get(), nullptr);
    auto frequency = client->getObject ("|System Preferences|Debug Settings|Test Signal Generator|Frequency");
    ASSERT_NE (frequency.get(), nullptr);
    EXPECT_EQ (frequency->getValue().toInt(), 1000);

    enable->setValue (Value::makeInt (1), Corvane::ChangeType::userAction);
    auto& generator = static_cast<Corvane::Engine*> (context->getEngine())->getTestSignalGenerator();
    ASSERT_TRUE (eventually ([&] {
        driver->renderPeriods (1);
        return generator.getSettings().enabled;
    }));
    driver->renderPeriods (2);
    const auto& output = driver->getOutput();
    float peak = 0.0f;
    for (std::size_t frame = 0; frame < output[0].size(); ++frame)
    {
        EXPECT_EQ (output[1][frame], output[0][frame]) << "both channels, frame " << frame;
        peak = std::max (peak, std::abs (output[0][frame]));
        // 1000 Hz repeats every 48 frames at 48 kHz.
        if (frame + 48 < output[0].size())
        {
            EXPECT_NEAR (output[0][frame + 48], output[0][frame], 1.0e-3f) << frame;
        }
    }
    EXPECT_NEAR (peak, 1.0f, 5.0e-3f) << "0 dB is full scale";

    enable->setValue (Value::makeInt (0), Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] {
        driver->renderPeriods (1);
        return ! generator.getSettings().enabled;
    }));
    driver->renderPeriods (1);
    EXPECT_LT (std::abs (driver->getOutput()[0][5]), 1.0e-6f) << "silent again";
}
} // namespace CorvaneClientTest
