// An import's undo after a restore that brought back the imported sound, or after another client
// changed an imported sound: the restore ends the librarian's undo history, and the changed row
// ends the import's undo, so the undo deletes nothing the restore or the other client wrote.
#include "EditorApplicationFixture.h"

#include "PointerLock.h"
#include "TemporaryFolder.h"
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "common/Backup/BackupRestoreComponent.h"
#include "common/Backup/BackupRestoreThreadBase.h"
#include "common/Exchange/ExchangeCommands.h"
#include "common/Exchange/ExchangePrompts.h"
#include "common/Exchange/ItemExporter.h"
#include "common/Librarian/LibrarianComponent.h"
#include "common/Librarian/LibrarianListComponent.h"

#include "FindAndClick.h"
#include "OpenMenu.h"

#include "API/Client/RemoteObject.h"
#include "Library/SoundLibraryBase.h"

#include <filesystem>

namespace CorvaneEditorTest
{
namespace
{
using Page = Corvane::Common::BackupRestoreComponent;

class LibrarianUndoAfterRestore : public EditorApplicationTest
{
protected:
    void TearDown() override
    {
        // A window a failed step leaves open must not take the next test's input.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        handlePostedMessages();
        EditorApplicationTest::TearDown();
    }

    Page& page() { return *mainComponent().getBackupRestorePage(); }
    Corvane::Common::LibrarianListComponent& list() { return mainComponent().getLibrarianPage()->getList(); }
    Corvane::SoundLibraryBase& library() { return *client().getSoundLibrary(); }

    /** Connects to the instrument and shows the LIBRARIAN page. */
    void openLibrarianPage (CorvaneTest::TestInstrumentFixture& instrument)
    {
        ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
        application->setPort (instrument.getPort());
        ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && ! application->isWaitingForSynth(); }));
        mainComponent().setMode (0);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getLibrarianPage() != nullptr && mainComponent().getLibrarianPage()->isShowing(); }));
        application->getMainWindow()->toFront (true);
    }

    /** Exports the rows, one file each, into a new folder of that name; answers the files. */
    juce::StringArray exportToFiles (const Corvane::SoundLibraryBase::RowIdSet& rows, const char* folderName)
    {
        const auto folder = files.path() / folderName;
        std::filesystem::create_directories (folder);
        Corvane::Common::ExchangePrompts prompts (context());
        Corvane::Common::ItemExporter exporter (context(), library(), prompts);
        EXPECT_EQ (exporter.exportItems (rows, juce::String (folder.string())), (int) rows.size());
        closeReport ("Export Successful");
        juce::StringArray paths;
        for (const auto& entry : std::filesystem::directory_iterator (folder))
            paths.add (juce::String (entry.path().string()));
        return paths;
    }

    /** Runs the backup (mode 0) or restore (1) of file on the page to its end and closes the page. */
    void runBackupPage (int mode, const juce::String& file)
    {
        page().getThread (0).pauseScalePercent = 0;
        page().getThread (1).pauseScalePercent = 0;
        ASSERT_TRUE (page().loadRestoreFileInfo (mode, file));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return page().getMessageLabel().getText().startsWith ("Press Start"); }));
        // The page shows as the File menu's chooser shows it once a file is chosen; its buttons
        // are clicked as a musician clicks them.
        page().setVisible (true);
        page().getParentComponent()->resized();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return page().getStartButton().isShowing(); }));
        ASSERT_TRUE (clickOn (page().getStartButton()));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return page().getState() == Page::succeededState; })) << page().getMessageLabel().getText();
        ASSERT_TRUE (clickOn (page().getCancelButton()));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getLibrarianPage() != nullptr && mainComponent().getLibrarianPage()->isShowing(); }));
    }

    /** Closes the window titled title (an import's or export's report) once it shows: it is
        modal, and would take every click on the main window. */
    void closeReport (const juce::String& title)
    {
        juce::AlertWindow* report = nullptr;
        runMessageLoopUntil ([&]
                             {
                                 for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                                     if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
                                         window != nullptr && window->isShowing() && window->getName() == title)
                                         report = window;
                                 return report != nullptr;
                             },
                             10000);
        if (report != nullptr)
            report->exitModalState (1);
        handlePostedMessages();
    }

    /** Chooses the Edit menu's item of that text with the mouse. A window not clicked yet takes
        the first press for itself: the menu is opened again then. */
    void chooseFromEditMenu (const juce::String& item)
    {
        auto* bar = application->getMainWindow()->getMenuBarComponent();
        ASSERT_NE (bar, nullptr);
        auto* title = findMenuBarTitle (*bar, "Edit");
        ASSERT_NE (title, nullptr);
        const auto windowId = juce::String ((juce::pointer_sized_int) application->getMainWindow()->getWindowHandle());
        for (int attempt = 0; attempt < 4 && findOpenMenuItem (item) == nullptr; ++attempt)
        {
            juce::PopupMenu::dismissAllActiveMenus();
            xdotool ("windowraise " + windowId);
            clickOn (*title);
            runMessageLoopUntil ([&] { return findOpenMenuItem (item) != nullptr; }, 3000);
        }
        auto* component = findOpenMenuItem (item);
        ASSERT_NE (component, nullptr) << item << " not in the Edit menu, whose first item is "
                                       << (readOpenMenu().empty() ? juce::String() : readOpenMenu().front().text);
        ASSERT_TRUE (clickOn (*component));
    }

    CorvaneTest::TemporaryFolder files;
};
} // namespace

TEST_F (LibrarianUndoAfterRestore, TheImportsUndoAfterARestoreDeletesNothingTheRestoreBroughtBack)
{
    CorvaneTest::TestInstrumentFixture instrument;
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openLibrarianPage (instrument));

    // "Night Pad", stored, in a bundle file and in a backup.
    auto writer = connectProductClient (instrument.getPort(), "Writer");
    ASSERT_NE (writer, nullptr);
    writer->getObject ("|Current Performance|Object|Name")->setValue (Corvane::Value::makeText ("Night Pad"), Corvane::ChangeType::userAction);
    ASSERT_TRUE (writer->checkpoint (30000));
    const auto row = writer->getObject ("|Current Performance|Object")->writeToDatabase (0, nullptr);
    ASSERT_GT (row, 0);
    Corvane::SoundLibraryBase::Record record;
    ASSERT_TRUE (library().readRecord (row, record));
    const auto uuid = Corvane::Uuid::fromBytes (record.info().uuid().data(), record.info().uuid().size());
    Corvane::SoundLibraryBase::RowIdSet ids;
    ids.addValue (row);
    const auto paths = exportToFiles (ids, "bundle");
    ASSERT_EQ (paths.size(), 1);
    const auto backup = juce::String ((files.path() / "night.qxbackup").string());
    ASSERT_NO_FATAL_FAILURE (runBackupPage (0, backup));

    // Gone, imported from the file, then restored from the backup.
    ASSERT_TRUE (library().deleteSound (std::vector<std::int64_t> { row }));
    ASSERT_TRUE (list().getExchangeCommands().importFiles (paths));
    auto& history = *context().getLibrarianUndoManager();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isBusy() && history.canUndo(); }));
    closeReport ("Import Successful");
    EXPECT_EQ (history.getUndoDescription(), "Import File");
    ASSERT_NO_FATAL_FAILURE (runBackupPage (1, backup));
    ASSERT_TRUE (library().readRecord (uuid, record)) << "the restore brought Night Pad back";

    // The librarian's undo, as Edit > Undo runs it on the LIBRARIAN page.
    if (history.canUndo())
        history.undo();
    runMessageLoopFor (1500);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isBusy(); }));
    EXPECT_TRUE (library().readRecord (uuid, record)) << "the restored Night Pad was deleted";
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
}

TEST_F (LibrarianUndoAfterRestore, AnImportsUndoAfterAnotherClientChangedAnImportedSoundDeletesNothingAndSaysSo)
{
    CorvaneTest::TestInstrumentFixture instrument;
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openLibrarianPage (instrument));

    // "Night Pad" and "Dawn Pad" stored by another client, exported to files and deleted.
    auto writer = connectProductClient (instrument.getPort(), "Writer");
    ASSERT_NE (writer, nullptr);
    auto performance = writer->getObject ("|Current Performance|Object");
    std::vector<Corvane::Uuid> uuids;
    Corvane::SoundLibraryBase::RowIdSet stored;
    for (const char* name : { "Night Pad", "Dawn Pad" })
    {
        writer->getObject ("|Current Performance|Object|Name")->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
        ASSERT_TRUE (writer->checkpoint (30000));
        const auto row = performance->writeToDatabase (0, nullptr);
        ASSERT_GT (row, 0) << name;
        Corvane::SoundLibraryBase::Record record;
        ASSERT_TRUE (library().readRecord (row, record));
        uuids.push_back (Corvane::Uuid::fromBytes (record.info().uuid().data(), record.info().uuid().size()));
        stored.addValue (row);
    }
    const auto paths = exportToFiles (stored, "bundle");
    ASSERT_EQ (paths.size(), 2);
    juce::StringArray alerts;
    context().setAlertPresenter ([&alerts] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                 { alerts.add (title + ": " + message); });

    const auto rowOf = [&] (const Corvane::Uuid& uuid)
    {
        std::vector<std::int64_t> ids;
        return library().getRowIdsForUuids ({ uuid }, ids) && ids.size() == 1 ? ids[0] : std::int64_t (0);
    };
    const auto nameOf = [&] (const Corvane::Uuid& uuid)
    {
        Corvane::SoundLibraryBase::Record record;
        return library().readRecord (uuid, record) ? juce::String (record.info().name()) : juce::String ("(gone)");
    };

    const auto imageOf = [&] (const Corvane::Uuid& uuid)
    {
        std::string image;
        const auto row = rowOf (uuid);
        return row > 0 && library().exportToBuffer (row, image, true) ? image : std::string ("(gone)");
    };

    // The other client changes the imported Night Pad: it saves its own performance over the
    // row, or renames it.
    const struct
    {
        const char* change;
        std::function<void (std::int64_t row)> apply;
    } cases[] = {
        { "a save over the row",
          [&] (std::int64_t row)
          {
              writer->getObject ("|Current Performance|Object|Name")->setValue (Corvane::Value::makeText ("Night Pad Live"), Corvane::ChangeType::userAction);
              ASSERT_TRUE (writer->checkpoint (30000));
              ASSERT_EQ (performance->writeToDatabase (row, nullptr), row);
          } },
        { "a rename",
          [&] (std::int64_t row)
          {
              Corvane::SoundLibraryBase::Record record;
              ASSERT_TRUE (writer->getSoundLibrary()->readRecord (row, record));
              record.mutable_info()->set_name ("Night Pad Renamed");
              std::int64_t updated = 0;
              ASSERT_TRUE (writer->getSoundLibrary()->updateObjectInfo (record.info(), updated));
          } },
    };

    auto& history = *context().getLibrarianUndoManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        Corvane::SoundLibraryBase::RowIdSet present;
        for (const auto& uuid : uuids)
            if (const auto row = rowOf (uuid); row > 0)
                present.addValue (row);
        ASSERT_TRUE (present.isEmpty() || library().deleteSound (present));
        alerts.clear();

        ASSERT_TRUE (list().getExchangeCommands().importFiles (paths));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isBusy() && history.canUndo(); }));
        closeReport ("Import Successful");
        ASSERT_EQ (history.getUndoDescription(), "Import Files");
        const auto nightRow = rowOf (uuids[0]);
        ASSERT_GT (nightRow, 0);
        ASSERT_GT (rowOf (uuids[1]), 0);
        const auto imported = imageOf (uuids[0]);
        ASSERT_NO_FATAL_FAILURE (c.apply (nightRow));
        const auto changed = imageOf (uuids[0]);
        const auto changedName = nameOf (uuids[0]);
        ASSERT_NE (changed, imported) << "the other client changed nothing";

        // The musician's Edit > Librarian Undo.
        ASSERT_NO_FATAL_FAILURE (chooseFromEditMenu ("Librarian Undo: Import Files"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isBusy() && (! alerts.isEmpty() || ! history.canUndo()); })) << "no undo ran";
        runMessageLoopFor (500);

        EXPECT_EQ (nameOf (uuids[0]), changedName) << "the undo deleted what the other client changed";
        EXPECT_TRUE (imageOf (uuids[0]) == changed) << "the undo put something else in its place";
        EXPECT_EQ (nameOf (uuids[1]), "Dawn Pad") << "the undo was done in part";
        EXPECT_EQ (alerts.joinIntoString ("\n"), "Undo Import Files: \"Night Pad\" has changed since the import, in this or another editor. The "
                                                "import is not undone, so that nothing of that change is lost. The librarian's undo history has been cleared.");
        // Nothing is left to undo, and no redo can import over the change.
        EXPECT_FALSE (history.canUndo());
        EXPECT_FALSE (history.canRedo());
    }
}
} // namespace CorvaneEditorTest
