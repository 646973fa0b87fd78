// An import's undo after a restore that brought back the imported sound: the restore ends the
// librarian's undo history, so the undo deletes nothing the restore wrote.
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

    /** Runs the backup (mode 0) or restore (1) of file on the page to its end and closes the page. */
    void runBackupPage (int mode, const juce::String& file)
    {
        page().getThread (0).pauseScalePercent = 0;
        page().getThread (1).pauseScalePercent = 0;
        ASSERT_TRUE (page().loadRestoreFileInfo (mode, file));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return page().getMessageLabel().getText().startsWith ("Press Start"); }));
        page().buttonClicked (&page().getStartButton());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return page().getState() == Page::succeededState; })) << page().getMessageLabel().getText();
        page().buttonClicked (&page().getCancelButton());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getLibrarianPage() != nullptr && mainComponent().getLibrarianPage()->isShowing(); }));
    }

    /** Closes the import's report window once it shows. */
    void closeImportReport()
    {
        juce::AlertWindow* report = nullptr;
        runMessageLoopUntil ([&]
                             {
                                 for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                                     if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
                                         window != nullptr && window->isShowing() && window->getName() == "Import Successful")
                                         report = window;
                                 return report != nullptr;
                             },
                             10000);
        if (report != nullptr)
            report->exitModalState (1);
        handlePostedMessages();
    }

    CorvaneTest::TemporaryFolder files;
};
} // namespace

TEST_F (LibrarianUndoAfterRestore, TheImportsUndoAfterARestoreDeletesNothingTheRestoreBroughtBack)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    application->setPort (instrument.getPort());
    ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && ! application->isWaitingForSynth(); }));
    mainComponent().setMode (0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getLibrarianPage() != nullptr && mainComponent().getLibrarianPage()->isShowing(); }));
    application->getMainWindow()->toFront (true);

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
    const auto bundleFolder = files.path() / "bundle";
    std::filesystem::create_directories (bundleFolder);
    {
        Corvane::SoundLibraryBase::RowIdSet ids;
        ids.addValue (row);
        Corvane::Common::ExchangePrompts prompts (context());
        Corvane::Common::ItemExporter exporter (context(), library(), prompts);
        ASSERT_EQ (exporter.exportItems (ids, juce::String (bundleFolder.string())), 1);
    }
    juce::StringArray paths;
    for (const auto& entry : std::filesystem::directory_iterator (bundleFolder))
        paths.add (juce::String (entry.path().string()));
    ASSERT_EQ (paths.size(), 1);
    const auto backup = juce::String ((files.path() / "night.qxbackup").string());
    ASSERT_NO_FATAL_FAILURE (runBackupPage (0, backup));

    // Gone, imported from the file, then restored from the backup.
    ASSERT_TRUE (library().deleteSound (std::vector<std::int64_t> { row }));
    ASSERT_TRUE (list().getExchangeCommands().importFiles (paths));
    auto& history = *context().getLibrarianUndoManager();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isBusy() && history.canUndo(); }));
    closeImportReport();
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
} // namespace CorvaneEditorTest
