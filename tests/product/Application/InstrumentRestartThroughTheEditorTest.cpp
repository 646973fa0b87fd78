// The one listed instrument stops under a connected editor and does not answer its next
// connection ("Connection Error"); the discovery reports nothing new, as when the daemon folds
// the withdrawal and the new announcement of a power cycle into no change. Once the musician has
// closed the alert and the instrument runs again, the editor connects by itself.
#include "EditorApplicationFixture.h"

#include "FindAndClick.h"
#include "InstrumentProcess.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include "common/Application/ClientEditorLibrarianBase.h"

#include <csignal>
#include <filesystem>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ClientEditorLibrarianBase;
using CorvaneTest::InstrumentProcess;

// Goes through JUCE's list of top-level windows and returns the first alert window that is
// showing, or null. Callers ask again after a click instead of keeping the pointer, since the
// window may be gone once it is closed.
juce::AlertWindow* findShownAlert()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)); window != nullptr && window->isShowing())
            return window;
    return nullptr;
}

// The data folder and the port stay the same for the whole test while the process is replaced, so
// each restart looks like the same instrument coming back.
class InstrumentRestartThroughTheEditorTest : public EditorApplicationTest
{
protected:
    // A test that stopped early may leave its alert open, so modal windows are closed and their
    // messages handled first. Then the process is ended, and the base class cleans up last. The
    // instrument is null if the test stopped between two starts.
    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        handlePostedMessages();
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            instrument->waitForExit (CorvaneTest::eventDeadline);
        }
        EditorApplicationTest::TearDown();
    }

    /** Starts the test instrument on port (a free one when 0); false when it did not get ready. */
    bool startInstrument()
    {
        const auto program = InstrumentProcess::testInstrumentPath();
        // Only the first start picks a port, which is stored in the member. Later starts must use
        // the same one, because the editor was told that port once.
        if (port == 0)
        {
            instrument = InstrumentProcess::startOnFreePort (program, data.path().string(), port, { InstrumentProcess::noFactoryContent });
            return instrument != nullptr;
        }
        instrument = std::make_unique<InstrumentProcess> (
            program, std::vector<std::string> { "--port", std::to_string (port), "--data-dir", data.path().string(), "--legacy-port", "0",
                                                InstrumentProcess::noFactoryContent });
        // Ready means that the program has printed its file name followed by " ready", not merely
        // that the process exists.
        return instrument->waitForText (std::filesystem::path (program).filename().string() + " ready", CorvaneTest::eventDeadline);
    }

    // A connection alone is not enough: the application must also have stopped waiting, and the
    // librarian page must exist.
    bool pagesShown() { return context().isConnected() && ! application->isWaitingForSynth() && mainComponent().getLibrarianPage() != nullptr; }

    // Declared before the instrument, so it is destroyed after it and the folder outlives the
    // process using it.
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
};

TEST_F (InstrumentRestartThroughTheEditorTest, ConnectsByItselfOnceTheAlertIsClosedAndTheInstrumentRunsAgain)
{
    ASSERT_FALSE (InstrumentProcess::testInstrumentPath().empty());
    const PointerLock pointer;
    // The alerts have to appear as real windows here, because the test clicks their "Ok" button.
    application->showsAlerts = true;
    ASSERT_TRUE (startInstrument()) << "the test instrument did not start";
    application->setPort (port);
    application->getMainWindow()->toFront (true);
    juce::Array<ClientEditorLibrarianBase::Device> listed;
    listed.add ({ "Zubi sonavex", "127.0.0.1" });
    // The device list is passed in this one time only, so the later reconnects cannot be triggered
    // by a new announcement.
    application->updateDevices (listed, 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return pagesShown(); })) << instrument->getOutput();

    // The instrument back before "Ok" is clicked, and only a while after it.
    for (const bool backBeforeOk : { true, false })
    {
        SCOPED_TRACE (backBeforeOk ? "started again before Ok" : "started again after Ok");
        application->alerts.clear();
        // SIGKILL cannot be handled, so the instrument gets no chance to say goodbye to the
        // editor. Waiting for the exit makes sure the old process is gone before the port is used
        // again.
        instrument->signal (SIGKILL);
        instrument->waitForExit (CorvaneTest::eventDeadline);
        instrument.reset();

        juce::AlertWindow* alert = nullptr;
        // The predicate also stores the window it finds, which is used below for the picture and
        // the "Ok" button.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return (alert = findShownAlert()) != nullptr; }, 30000));
        ASSERT_EQ (application->alerts.size(), 1u);
        EXPECT_EQ (application->alerts[0].first, "Connection Error");
        EXPECT_TRUE (application->alerts[0].second.contains ("127.0.0.1 responded with:")) << application->alerts[0].second;
        if (backBeforeOk)
        {
            keepSnapshot (alert->createComponentSnapshot (alert->getLocalBounds()), "ConnectionErrorOfAStoppedInstrument");
            ASSERT_TRUE (startInstrument()) << "the test instrument did not start again";
        }

        auto* ok = findChild<juce::TextButton> (*alert, [] (juce::TextButton& button) { return button.getButtonText() == "Ok"; });
        ASSERT_NE (ok, nullptr);
        ASSERT_TRUE (clickOn (*ok));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return findShownAlert() == nullptr; }));

        if (! backBeforeOk)
        {
            // Away a while longer: no further alert, and the window goes on answering.
            const auto started = juce::Time::getMillisecondCounterHiRes();
            // Running the loop for 4000 ms must take less than 5000 ms. A connection attempt that
            // blocked the message thread would stretch it beyond that.
            runMessageLoopFor (4000);
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 5000.0) << "the message loop was blocked";
            EXPECT_EQ (findShownAlert(), nullptr);
            EXPECT_EQ (application->alerts.size(), 1u);
            EXPECT_TRUE (overlay().isVisible());
            ASSERT_TRUE (startInstrument()) << "the test instrument did not start again";
        }

        // The clock starts at the later of the two events: the click on "Ok" if the instrument was
        // already back, otherwise its ready message.
        const auto back = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return pagesShown(); }, 20000)) << "still " << overlay().getStatusLabel().getText();
        std::printf ("%s: pages back %.2f s after %s\n", backBeforeOk ? "back before Ok" : "back after Ok",
                     (juce::Time::getMillisecondCounterHiRes() - back) / 1000.0, backBeforeOk ? "the click on Ok" : "the instrument's ready");
        // The wait above allows 20 s so that a slow return is still measured and printed. The
        // limit itself is 5 s times the slowdown factor, for example 10 s for a factor of 2.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - back, 5000.0 * InstrumentProcess::sanitizerSlowdown());
        EXPECT_FALSE (overlay().isVisible());
        EXPECT_EQ (application->alerts.size(), 1u);
        if (! backBeforeOk)
            keepSnapshot (application->getMainWindow()->createComponentSnapshot (application->getMainWindow()->getLocalBounds()),
                          "EditorBackAfterItsInstrumentRestarted");
        // Fatal failures inside called functions do not end this test by themselves, so the second
        // pass is skipped here if one occurred.
        if (HasFatalFailure())
            return;
    }
}
} // namespace
} // namespace CorvaneEditorTest
