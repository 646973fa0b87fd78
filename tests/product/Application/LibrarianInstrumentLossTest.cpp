// The librarian's long work when the instrument program stops under it (SIGTERM, or SIGKILL) at a
// random moment: a backup of 2,000 sounds, its restore, an import of 500 files, a delete of 1,000
// sounds and a duplicate of 200. The editor stays up behind its waiting overlay with at most one
// warning and an empty librarian undo history, and once the instrument is started again on the
// same port and data folder the editor connects again and the librarian works.
// ZUBI_INSTRUMENT_LOSS_MOMENTS sets the moments per operation and signal (10 in the long form);
// by default each operation is stopped once, the signals taking turns.
#include "EditorApplicationFixture.h"

#include "FindAndClick.h"
#include "InstrumentProcess.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "ProgramWindows.h"
#include "Snapshots.h"
#include "TemporaryFolder.h"
#include "TestInstrumentSession.h"
#include "ThousandSounds.h"
#include "WaitFor.h"

#include "common/Backup/BackupRestoreComponent.h"
#include "common/Backup/BackupRestoreThreadBase.h"
#include "common/Exchange/ExchangeCommands.h"
#include "common/Exchange/ExchangePrompts.h"
#include "common/Exchange/ItemExporter.h"
#include "common/Librarian/LibrarianComponent.h"
#include "common/Librarian/LibrarianListComponent.h"

#include "Library/SoundLibraryBase.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace CorvaneEditorTest
{
namespace
{
namespace fs = std::filesystem;
using CorvaneTest::InstrumentProcess;
using Page = Corvane::Common::BackupRestoreComponent;

constexpr int storedCount = 2000;
constexpr int importedCount = 500;
constexpr int deletedCount = 1000;
constexpr int duplicatedCount = 200;

enum class Operation
{
    backup,
    restore,
    import,
    deletion,
    duplicate
};

const char* nameOf (Operation operation)
{
    switch (operation)
    {
        case Operation::backup: return "backup";
        case Operation::restore: return "restore";
        case Operation::import: return "import";
        case Operation::deletion: return "delete";
        case Operation::duplicate: return "duplicate";
    }
    return "?";
}

/** What the test shares across its moments: a data folder of the test instrument holding the
    stored sounds, the 500 exchange files of its first sounds and a backup of it all. */
struct SharedData
{
    CorvaneTest::TemporaryFolder seeded;
    CorvaneTest::TemporaryFolder files;
    CorvaneTest::TemporaryFolder backups;
    bool isSeeded = false;
    juce::StringArray importPaths;
    std::vector<std::int64_t> importedIds;
    juce::String backupFile;
};

SharedData& shared()
{
    static SharedData data;
    return data;
}

/** Stores 2,000 performances of about 1 KiB into the test instrument of folder, in requests of 100. */
bool seed (const fs::path& folder)
{
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), folder.string(), port, { InstrumentProcess::noFactoryContent });
    if (instrument == nullptr)
        return false;
    {
        auto client = connectProductClient (port, "Seeder");
        if (client == nullptr)
            return false;
        ZubiProtocolMessage::SoundList list;
        list.set_name (std::string (1024, 'x'));
        std::vector<std::string> images;
        for (int n = 0; n < storedCount; ++n)
        {
            ZubiProtocolMessage::ObjectInfo info;
            info.set_name ("Stored " + std::to_string (n));
            info.set_rating (2);
            info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (n));
            if (! Corvane::writeMessageToBuffer (images.emplace_back(), list, "Performance", 0, &info))
                return false;
            if (images.size() == 100 || n + 1 == storedCount)
            {
                Corvane::SoundLibraryBase::ImportOptions options;
                Corvane::SoundLibraryBase::ImportResult result;
                if (! client->getSoundLibrary()->importFromBuffer (images, options, result))
                    return false;
                images.clear();
            }
        }
    }
    instrument->signal (SIGTERM);
    return instrument->waitForExit (std::chrono::seconds (60)) == 0;
}

/** Moments per operation and signal. */
int momentsPerSignal()
{
    const char* text = std::getenv ("ZUBI_INSTRUMENT_LOSS_MOMENTS");
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : 0;
}

class LibrarianInstrumentLoss : public EditorApplicationTest
{
protected:
    void SetUp() override
    {
        EditorApplicationTest::SetUp();
        ASSERT_FALSE (InstrumentProcess::testInstrumentPath().empty());
        auto& data = shared();
        if (! data.isSeeded)
        {
            ASSERT_TRUE (seed (data.seeded.path()));
            data.isSeeded = true;
        }
    }

    void TearDown() override
    {
        dismissModalWindows();
        if (application != nullptr && context().isConnected())
            disconnect();
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            instrument->waitForExit (std::chrono::seconds (60));
        }
        EditorApplicationTest::TearDown();
    }

    static void dismissModalWindows()
    {
        handlePostedMessages();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        handlePostedMessages();
    }

    /** Starts the test instrument on a copy of the seeded data (on the port of the last start
        when `samePort`) and waits until it is ready. */
    void startInstrument (bool samePort)
    {
        const auto program = InstrumentProcess::testInstrumentPath();
        if (! samePort)
        {
            data = std::make_unique<CorvaneTest::TemporaryFolder>();
            fs::copy (shared().seeded.path(), data->path(), fs::copy_options::recursive);
            instrument = InstrumentProcess::startOnFreePort (program, data->path().string(), port, { InstrumentProcess::noFactoryContent });
            ASSERT_NE (instrument, nullptr);
            return;
        }
        instrument = std::make_unique<InstrumentProcess> (
            program, std::vector<std::string> { "--port", std::to_string (port), "--data-dir", data->path().string(), "--legacy-port", "0",
                                                InstrumentProcess::noFactoryContent });
        ASSERT_TRUE (instrument->waitForText (fs::path (program).filename().string() + " ready", CorvaneTest::eventDeadline))
            << instrument->getOutput();
    }

    /** Connects the editor as it connects to an instrument it found, and waits for its LIBRARIAN
        page listing at least `rows` performances; the alerts are recorded from here on. */
    void connectEditor (int rows = storedCount)
    {
        application->setPort (port);
        ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && mainComponent().getLibrarianPage() != nullptr; }));
        context().setAlertPresenter ([this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                     { alerts.add (title + ": " + message); });
        list().setScope (1); // "Performances"
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() >= rows; })) << list().getListBox().getNumRows();
    }

    Corvane::Common::LibrarianListComponent& list() { return mainComponent().getLibrarianPage()->getList(); }
    Corvane::SoundLibraryBase& library() { return *client().getSoundLibrary(); }

    /** Makes what the operation starts from, once: the import's files and the restore's backup. */
    void prepare (Operation operation)
    {
        auto& files = shared();
        if (operation == Operation::import)
        {
            if (files.importPaths.isEmpty())
            {
                std::vector<std::int64_t> all;
                ASSERT_TRUE (Corvane::Common::ItemExporter::getAllUserSoundIds (library(), false, all));
                ASSERT_GE (all.size(), (std::size_t) importedCount);
                files.importedIds.assign (all.begin(), all.begin() + importedCount);
                Corvane::SoundLibraryBase::RowIdSet ids;
                for (auto id : files.importedIds)
                    ids.addValue (id);
                Corvane::Common::ExchangePrompts prompts (context());
                Corvane::Common::ItemExporter exporter (context(), library(), prompts);
                ASSERT_EQ (exporter.exportItems (ids, juce::String (files.files.path().string())), importedCount) << alerts.joinIntoString ("\n");
                for (const auto& entry : fs::directory_iterator (files.files.path()))
                    files.importPaths.add (juce::String (entry.path().string()));
            }
            // The files bring back sounds the instrument no longer has, so nothing asks.
            ASSERT_TRUE (library().deleteSound (files.importedIds));
            ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() <= storedCount - importedCount + 20; }));
        }
        if (operation == Operation::deletion)
        {
            // The instrument refuses to delete from a library without a set list.
            list().DoNewSetList();
            ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isBusy() && context().getLibrarianUndoManager()->canUndo(); }))
                << alerts.joinIntoString ("\n");
            context().getLibrarianUndoManager()->clearUndoHistory();
            list().setScope (1);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() >= storedCount; }));
        }
        if (operation == Operation::restore && files.backupFile.isEmpty())
        {
            const auto file = juce::String ((files.backups.path() / "all.qxbackup").string());
            ASSERT_TRUE (runBackupPage (0, file));
            ASSERT_TRUE (runMessageLoopUntil ([&] { return page().getState() == Page::succeededState; })) << page().getMessageLabel().getText();
            page().buttonClicked (&page().getCancelButton());
            ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getLibrarianPage() != nullptr; }));
            ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() >= storedCount; }));
            files.backupFile = file;
        }
    }

    Page& page() { return *mainComponent().getBackupRestorePage(); }

    /** Opens the backup (mode 0) or restore (1) of file on the page and presses Start. */
    bool runBackupPage (int mode, const juce::String& file)
    {
        page().getThread (0).pauseScalePercent = 0;
        page().getThread (1).pauseScalePercent = 0;
        if (! page().loadRestoreFileInfo (mode, file)
            || ! runMessageLoopUntil ([&] { return page().getMessageLabel().getText().startsWith ("Press Start"); }))
            return false;
        backupPage = &page();
        page().buttonClicked (&page().getStartButton());
        return runMessageLoopUntil ([&] { return page().getState() != Page::ready; });
    }

    /** Starts the operation as the user's command does. */
    void start (Operation operation)
    {
        auto& box = list().getListBox();
        switch (operation)
        {
            case Operation::backup:
                ASSERT_TRUE (runBackupPage (0, juce::String ((data->path() / "moment.qxbackup").string())));
                break;
            case Operation::restore:
                ASSERT_TRUE (runBackupPage (1, shared().backupFile));
                break;
            case Operation::import:
                ASSERT_TRUE (list().getExchangeCommands().importFiles (shared().importPaths)) << alerts.joinIntoString ("\n");
                break;
            case Operation::deletion:
                box.selectRangeOfRows (0, deletedCount - 1, true);
                ASSERT_EQ (box.getNumSelectedRows(), deletedCount);
                list().DoDelete();
                break;
            case Operation::duplicate:
                box.selectRangeOfRows (0, duplicatedCount - 1, true);
                ASSERT_EQ (box.getNumSelectedRows(), duplicatedCount);
                list().DoDuplicate();
                break;
        }
    }

    /** Whether the operation's work still runs. */
    bool isRunning (Operation operation)
    {
        if (operation == Operation::backup || operation == Operation::restore)
            return backupPage != nullptr
                   && (backupPage->getThread (operation == Operation::backup ? 0 : 1).isThreadRunning()
                       || backupPage->getState() == Page::backingUp || backupPage->getState() == Page::restoring);
        return context().isBusy();
    }

    /** Stops the instrument after delayMs of the operation with the signal, and checks the editor
        through it and after the instrument's new start. Answers whether the work still ran when
        the signal went. */
    bool stopDuring (Operation operation, int signal, int delayMs)
    {
        const auto what = juce::String (nameOf (operation)) + (signal == SIGKILL ? " / SIGKILL" : " / SIGTERM") + " after "
                          + juce::String (delayMs) + " ms";
        SCOPED_TRACE (what.toStdString());
        alerts.clear();
        application->alerts.clear();
        backupPage = nullptr;
        bool ran = false;

        [&]
        {
            ASSERT_NO_FATAL_FAILURE (startInstrument (false));
            ASSERT_NO_FATAL_FAILURE (connectEditor());
            ASSERT_NO_FATAL_FAILURE (prepare (operation));
            alerts.clear();
            ASSERT_NO_FATAL_FAILURE (start (operation));
            const auto started = juce::Time::getMillisecondCounter();
            runMessageLoopUntil ([&] { return ! isRunning (operation) || juce::Time::getMillisecondCounter() - started >= (juce::uint32) delayMs; },
                                 delayMs + 1000);
            ran = isRunning (operation);
            if (! ran)
                std::printf ("%s: the work ended after %u ms, before the signal\n", nameOf (operation),
                             juce::Time::getMillisecondCounter() - started);
            runMessageLoopFor ((int) (started + (juce::uint32) delayMs - juce::Time::getMillisecondCounter()));
            instrument->signal (signal);
            ASSERT_TRUE (instrument->waitForExit (CorvaneTest::eventDeadline).has_value());

            // Through the loss: the overlay, the work ended, at most one warning, no history.
            ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isConnected(); }));
            ASSERT_TRUE (runMessageLoopUntil ([&] { return ! isRunning (operation); })) << "the work did not end";
            runMessageLoopFor (300);
            EXPECT_TRUE (overlay().isShowing());
            EXPECT_EQ (mainComponent().getLibrarianPage(), nullptr);
            EXPECT_FALSE (page().isVisible());
            EXPECT_LE (alerts.size() + (int) application->alerts.size(), 1) << alerts.joinIntoString ("\n");
            auto* undo = context().getLibrarianUndoManager();
            ASSERT_NE (undo, nullptr);
            EXPECT_FALSE (undo->canUndo());
            EXPECT_FALSE (undo->canRedo());
            EXPECT_FALSE (context().isBusy());
            dismissModalWindows();

            // The instrument again, on its port and data: the librarian works.
            // What was stored before the stop is there; a stopped delete or restore leaves less,
            // possibly none of the listed kind, and then a new set list is the work.
            ASSERT_NO_FATAL_FAILURE (startInstrument (true));
            ASSERT_NO_FATAL_FAILURE (connectEditor (0));
            alerts.clear();
            auto& box = list().getListBox();
            runMessageLoopUntil ([&] { return box.getNumRows() > 0; }, 5000);
            const auto rows = box.getNumRows();
            if (rows > 0)
            {
                box.selectRow (0);
                list().DoDuplicate();
                EXPECT_TRUE (runMessageLoopUntil ([&] { return ! context().isBusy() && box.getNumRows() == rows + 1; }))
                    << box.getNumRows() << " rows of " << rows << "; " << alerts.joinIntoString ("\n");
            }
            else
            {
                list().DoNewSetList();
                EXPECT_TRUE (runMessageLoopUntil ([&] { return ! context().isBusy() && undo->canUndo(); })) << alerts.joinIntoString ("\n");
            }
            EXPECT_TRUE (undo->canUndo());
            EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
        }();

        dismissModalWindows();
        if (context().isConnected())
            disconnect();
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            instrument->waitForExit (std::chrono::seconds (60));
            instrument.reset();
        }
        return ran;
    }

    /** Stops each operation at random moments up to its usual length, with both signals. */
    void stopAtRandomMoments (Operation operation, int usualMs)
    {
        const auto scaledMs = usualMs * InstrumentProcess::sanitizerSlowdown();
        std::mt19937 random (std::random_device {}());
        std::uniform_int_distribution<int> delay (0, scaledMs);
        const auto perSignal = momentsPerSignal();
        int moments = 0, running = 0;

        for (const int signal : { SIGTERM, SIGKILL })
        {
            // The short form stops each operation once, the signal chosen by the operation.
            const auto count = perSignal > 0 ? perSignal : ((int) operation % 2 == (signal == SIGKILL ? 1 : 0) ? 1 : 0);
            for (int i = 0; i < count && ! HasFatalFailure(); ++i)
            {
                ++moments;
                running += stopDuring (operation, signal, delay (random)) ? 1 : 0;
            }
        }
        std::printf ("%s: %d moments, %d while the work ran\n", nameOf (operation), moments, running);
    }

    /** The Device menu's items as the menu bar would show them: whether each one can be chosen. */
    std::vector<bool> deviceMenuItemsEnabled()
    {
        std::vector<bool> enabled;
        auto menu = application->getMenuForIndex (3, "Device");
        for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
            enabled.push_back (item.getItem().isEnabled);
        return enabled;
    }

    /** Opens the Device menu with the mouse, as the user looks for a way back, and checks that
        both announced instruments can be picked there; the screen is kept under snapshotName. */
    void expectDeviceMenuOpensWithBothInstruments (const juce::String& snapshotName)
    {
        const PointerLock pointer;
        auto& window = *application->getMainWindow();
        auto* bar = window.getMenuBarComponent();
        ASSERT_NE (bar, nullptr);
        auto* title = findMenuBarTitle (*bar, "Device");
        ASSERT_NE (title, nullptr);
        const auto windowId = juce::String ((juce::pointer_sized_int) window.getWindowHandle());
        // A window not clicked yet takes the first press for itself.
        for (int attempt = 0; attempt < 4 && readOpenMenu().empty(); ++attempt)
        {
            xdotool ("windowraise " + windowId);
            clickOn (*title);
            runMessageLoopUntil ([] { return ! readOpenMenu().empty(); }, 3000);
        }
        juce::StringArray items;
        for (const auto& item : readOpenMenu())
            items.add (item.text + (item.enabled ? "" : " (greyed)"));
        EXPECT_EQ (items, juce::StringArray ({ "Zubi sonavex", "Zubi sonavex #2" }));
        if (! items.isEmpty())
            keepSnapshot (captureScreen (getTestDisplay(), window.getScreenBounds()), snapshotName);
        xdotool ("key Escape");
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopUntil ([] { return readOpenMenu().empty(); }, 3000);
    }

    /** The instrument reported as the discovery reports it: one instance on this machine. */
    void reportInstrument (int count)
    {
        juce::Array<Corvane::Common::ClientEditorLibrarianBase::Device> devices;
        if (count > 0)
            devices.add ({ "Zubi sonavex", "127.0.0.1" });
        if (count > 1)
            devices.add ({ "Zubi sonavex #2", "127.0.0.2" });
        application->updateDevices (devices, 0);
    }

    /** Kills the instrument after delayMs of a backup or a restore, shows that the Device menu is
        free while two instruments are announced, brings the instrument back alone, and has the
        editor connect by itself and complete a backup. */
    void killDuring (Operation operation, int delayMs)
    {
        SCOPED_TRACE (juce::String (nameOf (operation)) + " killed after " + juce::String (delayMs) + " ms");
        const auto began = juce::Time::getMillisecondCounter();
        const auto phase = [&] (const char* what) { std::printf ("%s %d ms: %s after %u ms\n", nameOf (operation), delayMs, what, juce::Time::getMillisecondCounter() - began); };
        alerts.clear();
        application->alerts.clear();
        backupPage = nullptr;
        [&]
        {
            ASSERT_NO_FATAL_FAILURE (startInstrument (false));
            application->setPort (port);
            reportInstrument (1);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && mainComponent().getLibrarianPage() != nullptr; }))
                << "no connection by itself";
            ASSERT_NO_FATAL_FAILURE (connectEditorAlerts());
            ASSERT_NO_FATAL_FAILURE (prepare (operation));
            alerts.clear();
            ASSERT_NO_FATAL_FAILURE (start (operation));
            phase ("started");
            runMessageLoopFor (delayMs);
            instrument->signal (SIGKILL);
            ASSERT_TRUE (instrument->waitForExit (CorvaneTest::eventDeadline).has_value());
            reportInstrument (0);

            ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isConnected(); }));
            phase ("disconnected");
            ASSERT_TRUE (runMessageLoopUntil ([&] { return ! isRunning (operation); })) << "the work did not end";
            phase ("ended");
            runMessageLoopFor (100);
            EXPECT_FALSE (context().isSwitching()) << "the page kept its flag";
            EXPECT_LE (alerts.size() + (int) application->alerts.size(), 1) << alerts.joinIntoString ("\n");
            dismissModalWindows();

            // Two instruments announced: the user's way back is the Device menu.
            reportInstrument (2);
            EXPECT_EQ (overlay().getStatusLabel().getText(), "Please select a device");
            EXPECT_EQ (deviceMenuItemsEnabled(), std::vector<bool> (2, true));
            ASSERT_NO_FATAL_FAILURE (expectDeviceMenuOpensWithBothInstruments (
                juce::String ("DeviceMenuAfterAKilled") + (operation == Operation::backup ? "Backup" : "Restore")));

            // The instrument back, alone: the editor connects by itself and a backup completes.
            ASSERT_NO_FATAL_FAILURE (startInstrument (true));
            phase ("instrument back");
            reportInstrument (1);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && mainComponent().getLibrarianPage() != nullptr; }))
                << "no connection by itself";
            ASSERT_NO_FATAL_FAILURE (connectEditorAlerts());
            phase ("connected again");
            alerts.clear();
            ASSERT_TRUE (runBackupPage (0, juce::String ((data->path() / "after.qxbackup").string())));
            EXPECT_TRUE (runMessageLoopUntil ([&] { return page().getState() == Page::succeededState; }))
                << page().getMessageLabel().getText() << "; " << alerts.joinIntoString ("\n");
            page().buttonClicked (&page().getCancelButton());
            EXPECT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getLibrarianPage() != nullptr && ! context().isSwitching(); }));
            EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
            phase ("backed up");
        }();

        dismissModalWindows();
        if (context().isConnected())
            disconnect();
        reportInstrument (0);
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            instrument->waitForExit (std::chrono::seconds (60));
            instrument.reset();
        }
    }

    /** Records the alerts of the connection just made. */
    void connectEditorAlerts()
    {
        context().setAlertPresenter ([this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                     { alerts.add (title + ": " + message); });
    }

    /** Kills at moments `first` to `first + count - 1` of ten from a fixed seed, up to the
        operation's usual length. */
    void killAtMoments (Operation operation, int usualMs, int first, int count)
    {
        std::mt19937 random (1234);
        std::uniform_int_distribution<int> delay (0, usualMs * InstrumentProcess::sanitizerSlowdown());
        for (int i = 0; i < first + count && ! HasFatalFailure(); ++i)
        {
            const auto moment = delay (random);
            if (i >= first)
                killDuring (operation, moment);
        }
    }

    std::unique_ptr<CorvaneTest::TemporaryFolder> data;
    std::unique_ptr<InstrumentProcess> instrument;
    int port = 0;
    juce::StringArray alerts;
    Page* backupPage = nullptr;
};
} // namespace

TEST_F (LibrarianInstrumentLoss, ABackupOf2000Sounds) { stopAtRandomMoments (Operation::backup, 150); }
TEST_F (LibrarianInstrumentLoss, ARestoreOfIt) { stopAtRandomMoments (Operation::restore, 1500); }
TEST_F (LibrarianInstrumentLoss, AnImportOf500Files) { stopAtRandomMoments (Operation::import, 900); }
TEST_F (LibrarianInstrumentLoss, ADeleteOf1000Sounds) { stopAtRandomMoments (Operation::deletion, 1500); }
TEST_F (LibrarianInstrumentLoss, ADuplicateOf200Sounds) { stopAtRandomMoments (Operation::duplicate, 600); }
TEST_F (LibrarianInstrumentLoss, AKilledBackupLeavesTheDeviceMenuFreeAndTheEditorReconnectsByItself)
{
    killAtMoments (Operation::backup, 200, 0, 10);
}
// The client takes up to 20 s to notice the loss in the middle of a restore: five moments a test.
TEST_F (LibrarianInstrumentLoss, AKilledRestoreLeavesTheDeviceMenuFreeAndTheEditorReconnectsByItself)
{
    killAtMoments (Operation::restore, 1500, 0, 5);
}
TEST_F (LibrarianInstrumentLoss, AKilledRestoreAtFiveLaterMomentsLeavesTheDeviceMenuFreeAndTheEditorReconnectsByItself)
{
    killAtMoments (Operation::restore, 1500, 5, 5);
}
} // namespace CorvaneEditorTest
