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

    // No client and nothing sounding: the program's threads sleep between the batches of periods
    // they render and the few timers that still tick; the meters that follow the voices and the
    // sound transitions' timer rest, and the edit queue's thread sleeps until an edit comes. On a
    // machine busy with other work every wake-up costs more (1.5 % of a core at a load of 21 on
    // eight cores, against 3.8 % before the threads slept), so the quietest of up to three windows
    // tells what the program itself spends, with room; the wake-ups are what the threads ask for
    // themselves, whatever the load. DNS-SD traffic of other programs wakes the service's threads,
    // so the engine's threads are counted one by one.
    struct WatchedThread
    {
        const char* name;
        double wakeLimit; // a second
        double wakes = 1.0e9;
        std::int64_t atStart = 0;
    };
    std::vector<WatchedThread> threads { { "SharedThreadTimer", 20.0 }, { "EditTransaction", 20.0 }, { "NullAudioDriver", 25.0 } };
    const auto cpuLimit = 0.03 * InstrumentProcess::sanitizerSlowdown();
    auto idleShare = 1.0;
    auto allWakes = 1.0e9;
    const auto overLimit = [&] {
        return idleShare >= cpuLimit || std::any_of (threads.begin(), threads.end(), [] (const WatchedThread& t) { return t.wakes >= t.wakeLimit; });
    };
    for (int window = 0; window < 3 && overLimit(); ++window)
    {
        const auto idleStart = Clock::now();
        const auto cpuAtStart = instrument->cpuSeconds();
        const auto allAtStart = instrument->wakeUps();
        for (auto& thread : threads)
            thread.atStart = instrument->wakeUps (thread.name);
        ASSERT_GE (cpuAtStart, 0.0);
        std::this_thread::sleep_for (std::chrono::seconds (10));
        const auto seconds = secondsSince (idleStart);
        idleShare = std::min (idleShare, (instrument->cpuSeconds() - cpuAtStart) / seconds);
        allWakes = std::min (allWakes, static_cast<double> (instrument->wakeUps() - allAtStart) / seconds);
        for (auto& thread : threads)
            thread.wakes = std::min (thread.wakes, static_cast<double> (instrument->wakeUps (thread.name) - thread.atStart) / seconds);
    }
    RecordProperty ("IdleCpuPerMilleOfOneCore", static_cast<int> (idleShare * 1000.0));
    RecordProperty ("IdleWakeUpsPerSecond", static_cast<int> (allWakes));
    EXPECT_LT (idleShare, cpuLimit);
    for (const auto& thread : threads)
    {
        RecordProperty (std::string ("IdleWakeUpsPerSecondOf") + thread.name, static_cast<int> (thread.wakes));
        EXPECT_LT (thread.wakes, thread.wakeLimit) << thread.name;
    }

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
    // A busy machine may hold back the LED's short light so that the client misses a beat: each
    // gap counts as the whole beats it spans, measured against the median gap.
    std::vector<double> gaps;
    for (std::size_t i = 1; i < beats.size(); ++i)
        gaps.push_back (std::chrono::duration<double> (beats[i] - beats[i - 1]).count());
    auto sorted = gaps;
    std::nth_element (sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t> (sorted.size() / 2), sorted.end());
    const auto medianGap = sorted[sorted.size() / 2];
    double beatsSpanned = 0.0;
    for (const auto gap : gaps)
        beatsSpanned += std::max (1.0, std::round (gap / medianGap));
    const auto secondsPerBeat = std::chrono::duration<double> (beats.back() - beats.front()).count() / beatsSpanned;
    const auto periodsPerBeat = 750.0 * 60.0 / beatsPerMinute;
    const auto periodsPerSecond = periodsPerBeat / secondsPerBeat;
    RecordProperty ("PeriodsPerSecond", static_cast<int> (periodsPerSecond + 0.5));
    // The LED's changes are queued as the periods pass, and the idle driver renders up to 64 ms at
    // once.
    EXPECT_NEAR (periodsPerSecond, 750.0, 750.0 * 0.03) << beats.size() << " beats spanning " << beatsSpanned << " at " << beatsPerMinute << " BPM";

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
