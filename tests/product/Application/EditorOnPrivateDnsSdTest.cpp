// The editor program and the test instrument on a network of their own, where the test stops and
// starts what a musician's laptop stops and starts: the instrument program, and the DNS-SD daemon.
// The editor finds the instrument by itself, as a user starts it; its marks of connecting
// (ZUBI_STARTUP_PROBE) tell when its pages are back.
#include "EditorTestEnvironment.h"
#include "InstrumentProcess.h"
#include "PrivateDnsSdNetwork.h"
#include "ProgramWindows.h"
#include "Snapshots.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace CorvaneEditorTest
{
namespace
{
using namespace std::chrono_literals;
using CorvaneTest::InstrumentProcess;

constexpr const char* title = "sonavex Editor Librarian";
constexpr const char* pagesBuilt = "startup-probe pages-built ";

int countOf (const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find (part); at != std::string::npos; at = text.find (part, at + part.size()))
        ++count;
    return count;
}

/** The wall clock in µs since the epoch of the last mark of step in output, or 0. */
long long lastMarkMicros (const std::string& output, const std::string& step)
{
    const auto at = output.rfind (step);
    return at == std::string::npos ? 0 : std::atoll (output.c_str() + at + step.size());
}

long long nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds> (std::chrono::system_clock::now().time_since_epoch()).count();
}

class EditorOnPrivateDnsSd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        network = std::make_unique<CorvaneTest::PrivateDnsSdNetwork>();
        if (! network->whyUnavailable().empty())
            GTEST_SKIP() << network->whyUnavailable();
        ASSERT_FALSE (InstrumentProcess::testInstrumentPath().empty());
        ASSERT_FALSE (InstrumentProcess::editorPath().empty());
        display = getTestDisplay();
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            editor->signal (SIGINT);
            editor->waitForExit (CorvaneTest::eventDeadline);
        }
        stopInstrument();
        editor.reset();
        network.reset();
    }

    /** Starts the test instrument in the network on its data folder; the wall clock in µs when
        it said it was ready, or 0. */
    long long startInstrument()
    {
        const auto program = InstrumentProcess::testInstrumentPath();
        instrument = network->start (program, { "--port", "50000", "--data-dir", data.path().string(), "--legacy-port", "0", InstrumentProcess::noFactoryContent });
        if (! instrument->waitForText (std::filesystem::path (program).filename().string() + " ready", CorvaneTest::eventDeadline))
            return 0;
        return nowMicros();
    }

    void stopInstrument (int signal = SIGTERM)
    {
        if (instrument == nullptr)
            return;
        instrument->signal (signal);
        instrument->waitForExit (CorvaneTest::eventDeadline);
        instrument.reset();
    }

    void startEditor()
    {
        editor = network->start (InstrumentProcess::editorPath(), {},
                                 { "DISPLAY=" + display, "HOME=" + home.path().string(), "ZUBI_INSTRUMENT_PORT=50000", "ZUBI_STARTUP_PROBE=1" });
    }

    /** Waits until the editor has built its pages more than `times` times; false when it did not
        or ended. */
    bool waitForPages (int times, std::chrono::milliseconds timeout = CorvaneTest::eventDeadline)
    {
        return CorvaneTest::waitFor ([&] { return countOf (editor->getOutput(), pagesBuilt) > times || editor->waitForExit (0ms).has_value(); },
                                     (int) timeout.count())
               && countOf (editor->getOutput(), pagesBuilt) > times;
    }

    /** Whether the editor runs and shows its one main window (within a few seconds: a look at
        the display may miss it once). */
    ::testing::AssertionResult editorShowsItsWindow()
    {
        std::size_t windows = 0;
        CorvaneTest::waitFor ([&]
                              {
                                  windows = findProgramWindows (display, editor->getPid(), title).size();
                                  return windows == 1 || editor->waitForExit (0ms).has_value();
                              },
                              5000);
        if (const auto status = editor->waitForExit (0ms))
            return ::testing::AssertionFailure() << "the editor ended with status " << *status;
        if (windows != 1)
        {
            auto failure = ::testing::AssertionFailure() << windows << " main windows; shown:";
            for (const auto& window : findProgramWindows (display, editor->getPid(), ""))
                failure << " \"" << window.title << "\"";
            return failure;
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<CorvaneTest::PrivateDnsSdNetwork> network;
    std::string display;
    CorvaneTest::TemporaryFolder data, home;
    std::unique_ptr<InstrumentProcess> instrument;
    std::unique_ptr<InstrumentProcess> editor;
};
} // namespace

TEST_F (EditorOnPrivateDnsSd, StoppingAndStartingTheOneInstrumentBringsThePagesBackWithinFiveSecondsOfItsReady)
{
    ASSERT_NE (startInstrument(), 0) << instrument->getOutput();
    startEditor();
    ASSERT_TRUE (waitForPages (0)) << editor->getOutput();

    // Stopped in order, and killed as a power cut does; the last two are started again at once,
    // before the editor has heard them go: the daemon may fold the withdrawal and the new
    // announcement into no change at all.
    const int signals[] = { SIGTERM, SIGKILL, SIGTERM, SIGKILL, SIGKILL, SIGTERM };
    for (int round = 1; round <= 6; ++round)
    {
        const bool atOnce = round > 4;
        SCOPED_TRACE ("round " + std::to_string (round) + (signals[round - 1] == SIGKILL ? ", SIGKILL" : ", SIGTERM")
                      + (atOnce ? ", started again at once" : ""));
        const auto reports = countOf (editor->getOutput(), "startup-probe devices-reported ");
        stopInstrument (signals[round - 1]);
        if (! atOnce)
            CorvaneTest::waitFor ([&] { return countOf (editor->getOutput(), "startup-probe devices-reported ") > reports; }, 5000);
        const auto ready = startInstrument();
        ASSERT_NE (ready, 0) << instrument->getOutput();
        ASSERT_TRUE (waitForPages (round, 30s)) << editor->getOutput();
        const auto seconds = (double) (lastMarkMicros (editor->getOutput(), pagesBuilt) - ready) / 1.0e6;
        std::printf ("round %d: pages back %.2f s after the instrument's ready\n", round, seconds);
        EXPECT_LT (seconds, 5.0 * InstrumentProcess::sanitizerSlowdown());
        EXPECT_TRUE (editorShowsItsWindow());
    }
    const auto windows = findProgramWindows (display, editor->getPid(), title);
    ASSERT_EQ (windows.size(), 1u);
    keepSnapshot (captureScreen (display, windows.front().bounds), "EditorBackAfterItsInstrumentWasKilled");
}

TEST_F (EditorOnPrivateDnsSd, TheEditorOutlivesItsDaemonKeepsItsConnectionAndFindsTheInstrumentAnnouncedAfterItsReturn)
{
    ASSERT_NE (startInstrument(), 0) << instrument->getOutput();
    startEditor();
    ASSERT_TRUE (waitForPages (0)) << editor->getOutput();
    const auto connections = countOf (editor->getOutput(), "startup-probe connected ");

    // The daemon goes and comes back, three times, around the connected editor.
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ASSERT_TRUE (network->stopDaemon()) << network->getDaemonOutput();
        CorvaneTest::waitFor ([] { return false; }, 1500);
        ASSERT_TRUE (editorShowsItsWindow()) << editor->getOutput();
        ASSERT_TRUE (network->startDaemon()) << network->getDaemonOutput();
        CorvaneTest::waitFor ([] { return false; }, 1500);
        ASSERT_TRUE (editorShowsItsWindow()) << editor->getOutput();
    }
    // Still the first connection: nothing was lost or made again.
    EXPECT_EQ (countOf (editor->getOutput(), "startup-probe connected "), connections);
    EXPECT_EQ (countOf (editor->getOutput(), pagesBuilt), 1);
    const auto windows = findProgramWindows (display, editor->getPid(), title);
    ASSERT_EQ (windows.size(), 1u);
    keepSnapshot (captureScreen (display, windows.front().bounds), "EditorAfterItsDnsSdDaemonCameBack");

    // The instrument goes while the daemon is away and is announced anew once it is back: the
    // editor's new browse finds it and connects by itself.
    ASSERT_TRUE (network->stopDaemon());
    stopInstrument();
    CorvaneTest::waitFor ([] { return false; }, 1000);
    ASSERT_TRUE (editorShowsItsWindow()) << editor->getOutput();
    ASSERT_TRUE (network->startDaemon()) << network->getDaemonOutput();
    ASSERT_NE (startInstrument(), 0) << instrument->getOutput();
    EXPECT_TRUE (waitForPages (1, 30s)) << editor->getOutput();
    EXPECT_TRUE (editorShowsItsWindow());
}
} // namespace CorvaneEditorTest
