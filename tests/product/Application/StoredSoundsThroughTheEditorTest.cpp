// The editor application against the test instrument, driven as a user drives it with xdotool: a
// program saved from the Program panel, the header's unsaved mark through a save and a restore,
// and the performance chosen before the instrument restarts. A second client reads back.
#include "EditorAgainstTestInstrumentFixture.h"

#include "InstrumentProcess.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "TemporaryFolder.h"
#include "TestInstrumentFixture.h"

#include "common/Backup/BackupRestoreComponent.h"
#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Librarian/DatabaseRenameDialog.h"
#include "common/Librarian/DatabaseSaveDialog.h"
#include "common/Librarian/SaveToDatabaseComponent.h"
#include "common/Panels/ProgramComponent.h"
#include "common/Widgets/DatabaseIncDecComponent.h"
#include "common/Widgets/DatabaseLoadButton.h"
#include "common/Widgets/DatabaseSaveButton.h"

#include "Library/SoundLibraryBase.h"
#include "Undo/UndoManagerBase.h"

#include "Database/SoundDatabaseRecord.pb.h"

#include <csignal>

namespace CorvaneEditorTest
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// Leads to the program of the first track, index 0. Adding "|Name" gives the path of that
// program's name.
const std::string programPath = "|Current Performance|Object|Tracks|0|Object|Program";

using StoredSoundsThroughTheEditorTest = EditorAgainstTestInstrumentTest;
} // namespace

// Saves as new, renames, then overwrites, each step building on the one before. The row created by
// the first save is the one the overwrite has to keep.
TEST_F (StoredSoundsThroughTheEditorTest, TheProgramPanelStoresWhatItsSaveDialogSaysAlsoAfterARename)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    // Held until the test ends, because xdotool moves the display's one real pointer.
    const PointerLock pointer;
    // A fatal assertion inside a helper only returns from that helper; this macro makes the test
    // stop as well.
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    auto& selector = layerA().getProgramPanel().getProgramSelector();
    auto& dialog = *mainComponent().getSaveDialog();
    auto& metadata = dialog.getMetadata();

    // The save icon, the dialog's fields typed into, "Save As New".
    ASSERT_NE (selector.getSaveButton(), nullptr);
    ASSERT_TRUE (clickOn (*selector.getSaveButton()));
    // Clicks arrive as window system events, so nothing reacts to them until the message loop
    // runs. That is why each click is followed by a polled wait.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing(); }));
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Save Program");
    ASSERT_TRUE (replaceText (*metadata.nameEditor, "Tour Bright Lead"));
    ASSERT_TRUE (replaceText (*metadata.authorEditor, "Ann"));
    ASSERT_TRUE (replaceText (*metadata.collectionEditor, "Tour"));
    ASSERT_TRUE (clickOn (*metadata.category1Box));
    ASSERT_TRUE (runMessageLoopUntil ([] { return findOpenMenuItem ("Lead") != nullptr; }));
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("Lead")));
    // The choice from the menu must have reached the box before the save, or the record could be
    // written with the previous category.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return metadata.category1Box->getText() == "Lead"; }));
    snapshot (mainComponent(), "ProgramSaveDialog");
    ASSERT_TRUE (clickOn (dialog.getSaveAsNewButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));

    // The row written holds what the dialog said, and the panel names the program so.
    const auto storedRecord = [&] (SD::Record& record)
    {
        // Fetched anew on each call, so a poll sees the program's present row and not one
        // remembered from before the save.
        auto program = reader->getObject (programPath);
        // The database id comes first and the loaded row is the fallback: id 0 with loaded row 12
        // gives 12. With both 0 there is no row, the lambda returns false and the poll goes on.
        const auto row = program != nullptr ? (program->getDatabaseId() != 0 ? program->getDatabaseId() : program->getLoadedRowId()) : 0;
        return row != 0 && reader->getSoundLibrary()->readRecord (row, record);
    };
    // Shared by both saves: each successful storedRecord() call fills it again.
    SD::Record record;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return storedRecord (record); }));
    EXPECT_EQ (record.data_type(), SD::DATA_TYPE_PROGRAM);
    EXPECT_EQ (record.info().name(), "Tour Bright Lead");
    EXPECT_EQ (record.info().author(), "Ann");
    EXPECT_EQ (record.info().collection_name(), "Tour");
    // Fatal, because reading category 0 of an empty repeated field is not allowed.
    ASSERT_GE (record.info().instrument_main_category_size(), 1);
    EXPECT_EQ (record.info().instrument_main_category (0), "Lead");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return selector.getLoadButton().getText() == "Tour Bright Lead"; }))
        << selector.getLoadButton().getText();
    snapshot (layerA().getProgramPanel(), "ProgramPanelAfterSave");

    // A rename through the name's menu, then a save whose dialog says otherwise: the dialog wins.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (selector.getLoadButton(), selector.getLoadButton().getLocalBounds().getCentre()))
                 && xdotool ("click 3"));
    // Click 3 is the right mouse button, which opens the menu on the program's name.
    ASSERT_TRUE (runMessageLoopUntil ([] { return findOpenMenuItem ("Rename...") != nullptr; }));
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("Rename...")));
    auto& rename = *mainComponent().getRenameDialog();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rename.isShowing(); }));
    auto& newName = rename.getContent().getNameEditor();
    ASSERT_TRUE (replaceText (newName, "Renamed Lead")) << newName.getText() << " focused " << newName.hasKeyboardFocus (false);
    // Return goes to whatever has the keyboard focus, which is why the assertion above reports the
    // focus of the name field.
    ASSERT_TRUE (xdotool ("key Return"));
    // The new name must be on the instrument before the save dialog opens, since the dialog is
    // expected to start from it.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument (programPath + "|Name") == "Renamed Lead"; }));

    ASSERT_TRUE (clickOn (*selector.getSaveButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing(); }));
    // The stored row still says "Tour Bright Lead", so this shows that the dialog starts from the
    // program as it is now and not from its record.
    EXPECT_EQ (metadata.nameEditor->getText(), "Renamed Lead");
    EXPECT_TRUE (dialog.getOverwriteButton().isVisible()) << "the program is stored";
    ASSERT_TRUE (replaceText (*metadata.nameEditor, "Second Take"));
    ASSERT_TRUE (clickOn (dialog.getOverwriteButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    // Copied before the next poll, which writes the overwritten row into the same record.
    const auto firstRow = record.id();
    // Until the overwrite lands, a read can succeed and still return the old name, so success and
    // name are tested together.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return storedRecord (record) && record.info().name() == "Second Take"; }))
        << record.info().name();
    EXPECT_EQ (record.id(), firstRow) << "overwritten";
    // Only the name was typed again, so the author has to carry over from the first save.
    EXPECT_EQ (record.info().author(), "Ann");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument (programPath + "|Name") == "Second Take"; }));
}

// Follows the mark through unmarked, edited, saved and edited again, waiting for the instrument to
// select the saved performance before judging the header.
TEST_F (StoredSoundsThroughTheEditorTest, TheHeaderMarksAnEditUntilTheFileMenuSavesThePerformance)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    // The starting point: a mark already present here would make the one after the edit
    // meaningless.
    ASSERT_FALSE (headerMarked());

    ASSERT_NO_FATAL_FAILURE (editCutoff());
    snapshot (mainComponent().getHeader(), "HeaderWithUnsavedEdit");

    // File > Save Performance... > Save: the window saves the never-stored performance as new.
    ASSERT_NO_FATAL_FAILURE (chooseFromMenu ("File", "Save Performance..."));
    // Declared outside the wait because the polling lambda assigns it. It points into an open
    // dialog, so it must not be used once that dialog closes.
    Corvane::Common::SaveToDatabaseComponent* window = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (window = openDialogContent<Corvane::Common::SaveToDatabaseComponent>()) != nullptr; }));
    ASSERT_TRUE (replaceText (*window->getMetadata().nameEditor, "Tour Set"));
    ASSERT_TRUE (clickOn (window->getSaveButton()));
    // Looks the dialog up afresh instead of touching the pointer, whose target may be gone by now.
    ASSERT_TRUE (runMessageLoopUntil ([] { return openDialogContent<Corvane::Common::SaveToDatabaseComponent>() == nullptr; }));

    // Read as text, Select gives the name of the chosen performance; read as a number, it gives
    // its row.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Select") == "Tour Set"; }))
        << textOnInstrument ("|Current Performance|Select");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! headerMarked(); })) << "a saved performance has nothing unsaved";
    EXPECT_EQ (headerName(), "Tour Set");
    snapshot (mainComponent().getHeader(), "HeaderAfterSave");

    // The next edit marks it again.
    ASSERT_NO_FATAL_FAILURE (editCutoff());
}

// Runs the instrument three times on one data folder: to make the choice, to find it again, and to
// start after the chosen row has been deleted.
TEST_F (StoredSoundsThroughTheEditorTest, TheInstrumentSelectsThePerformanceChosenBeforeItRestarted)
{
    // Declared before the instrument so that it is destroyed after it; the stored sounds have to
    // survive both restarts.
    CorvaneTest::TemporaryFolder data;
    // Receives the real port from startOnFreePort. Each restart passes it again, so later
    // connections go to the port of the latest process.
    int port = 0;
    auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.path().string(), port, { CorvaneTest::InstrumentProcess::noFactoryContent });
    ASSERT_NE (instrument, nullptr);
    const PointerLock pointer;

    // Two stored performances, written as the librarian writes them.
    {
        // The writer lives only in this block, so its connection is gone before the editor opens
        // its page.
        auto writer = connectProductClient (port, "Writer");
        ASSERT_NE (writer, nullptr);
        auto performance = writer->getObject ("|Current Performance|Object");
        ASSERT_NE (performance, nullptr);
        for (const char* name : { "First Stored", "Second Stored" })
        {
            writer->getObject ("|Current Performance|Object|Name")->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
            // The name has to reach the instrument before the write, or the row could be stored
            // under the previous name.
            ASSERT_TRUE (writer->checkpoint (30000));
            ASSERT_GT (performance->writeToDatabase (0, nullptr), 0) << name;
        }
    }

    ASSERT_NO_FATAL_FAILURE (openEditorPage (port));
    // The header's stepping buttons choose a stored performance; the last click's stays.
    auto& stepping = performanceSelector().getIncDecComponent();
    ASSERT_TRUE (clickOn (stepping.getIncrementButton()));
    // Either name will do: the test does not depend on the order in which the buttons step through
    // the rows.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return headerName() == "First Stored" || headerName() == "Second Stored"; })) << headerName();
    const auto chosen = headerName();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Select") == chosen; }));
    // The selection and the loaded object are separate values, so both are awaited before the
    // instrument is stopped.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Object|Name") == chosen; }));
    const auto row = reader->getObject ("|Current Performance|Select")->getValue().toInt64();

    // The instrument stops and starts again on its data; the editor connects to it again.
    const auto restart = [&]
    {
        // The second client is let go before its instrument stops; openEditorPage() provides a new
        // one, which the checks after the restart use.
        reader.reset();
        instrument->signal (SIGTERM);
        // Exit code 0 shows that the instrument ended in its own time after SIGTERM and was not
        // cut off while running.
        ASSERT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
        // The editor must notice the loss first; otherwise the old connection could pass for the
        // new one.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isConnected(); }));
        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.path().string(), port, { CorvaneTest::InstrumentProcess::noFactoryContent });
        ASSERT_NE (instrument, nullptr);
        ASSERT_NO_FATAL_FAILURE (openEditorPage (port));
    };
    // Assertions inside the lambda leave only the lambda, so each call is wrapped to end the test
    // too.
    ASSERT_NO_FATAL_FAILURE (restart());

    // Compared by row, since a name alone would also match a different record that happens to
    // share it.
    EXPECT_EQ (reader->getObject ("|Current Performance|Select")->getValue().toInt64(), row);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Object|Name") == chosen; }))
        << textOnInstrument ("|Current Performance|Object|Name");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return headerName() == chosen; })) << headerName();
    snapshot (mainComponent().getHeader(), "HeaderAfterInstrumentRestart");

    // A chosen performance deleted before the next start leaves the default one playing.
    ASSERT_TRUE (reader->getSoundLibrary()->deleteSound (std::vector<std::int64_t> { row }));
    // The deletion must have reached the instrument before it is stopped, or the row could still
    // be there at the next start.
    ASSERT_TRUE (reader->checkpoint (30000));
    ASSERT_NO_FATAL_FAILURE (restart());
    // Row 0 stands for no stored performance, the same meaning that storedRecord() gives it.
    EXPECT_EQ (reader->getObject ("|Current Performance|Select")->getValue().toInt64(), 0);
    EXPECT_NE (textOnInstrument ("|Current Performance|Object|Name"), chosen);
    EXPECT_FALSE (headerMarked());

    // Stopped explicitly so that the run which started without its chosen performance has its exit
    // code checked as well.
    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
}

// Stores a performance, backs it up, edits it and restores it. The later edit is what would leave
// a mark if the restore did not reset the unsaved state.
TEST_F (StoredSoundsThroughTheEditorTest, AfterARestoreTheHeaderNamesThePerformanceTheInstrumentSelects)
{
    using Page = Corvane::Common::BackupRestoreComponent;
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));

    // A stored performance, kept in a backup.
    ASSERT_NO_FATAL_FAILURE (editCutoff());
    ASSERT_NO_FATAL_FAILURE (chooseFromMenu ("File", "Save Performance..."));
    Corvane::Common::SaveToDatabaseComponent* window = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (window = openDialogContent<Corvane::Common::SaveToDatabaseComponent>()) != nullptr; }));
    ASSERT_TRUE (replaceText (*window->getMetadata().nameEditor, "Tour Set"));
    ASSERT_TRUE (clickOn (window->getSaveButton()));
    // The backup may start only after this, so that it contains the stored performance as the
    // selected one.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Select") == "Tour Set"; }));

    CorvaneTest::TemporaryFolder files;
    const auto backup = juce::String ((files.path() / "tour.qxbackup").string());
    // Asks the main component each time, so no pointer to the page is kept while pages change.
    const auto page = [this] { return mainComponent().getBackupRestorePage(); };
    // Mode 0 prepares a backup to this path; mode 1, further down, prepares a restore from it.
    ASSERT_TRUE (page()->loadRestoreFileInfo (0, backup));
    // Calls the handler directly, without the pointer; the restore below uses real clicks.
    page()->buttonClicked (&page()->getStartButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page()->getState() == Page::succeededState; })) << page()->getMessageLabel().getText();
    // Once the run is over, the Cancel button leads back to the editor page.
    page()->buttonClicked (&page()->getCancelButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getEditorPage() != nullptr; }));

    // An edit after the backup, then the restore by the page's buttons.
    ASSERT_NO_FATAL_FAILURE (editCutoff());
    ASSERT_TRUE (page()->loadRestoreFileInfo (1, backup));
    // A real click needs the button on screen, so its appearance is awaited first.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page()->getStartButton().isShowing(); }));
    ASSERT_TRUE (clickOn (page()->getStartButton()));
    // Any state from canceledState onwards counts as ended. A failed restore therefore stops the
    // wait at once and shows up as a wrong message below, not as a timeout.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page()->getState() >= Page::canceledState; })) << page()->getMessageLabel().getText();
    EXPECT_EQ (page()->getMessageLabel().getText(), "Restored successfully from 'tour.qxbackup'");
    ASSERT_TRUE (clickOn (page()->getCancelButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getEditorPage() != nullptr; }));

    // The instrument selects the restored record of its performance, and the header names it
    // without a mark: what plays is what is stored.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Select") == "Tour Set"; }))
        << "Select reads \"" << textOnInstrument ("|Current Performance|Select") << "\"";
    // Name and mark are tested in one poll, because the name can be right while the mark is still
    // waiting to be cleared.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return headerName() == "Tour Set" && ! headerMarked(); }))
        << headerName() << (headerMarked() ? " *" : "");
    auto performance = reader->getObject ("|Current Performance|Object");
    ASSERT_NE (performance, nullptr);
    // Asks the second client's undo manager, so the unsaved state is confirmed without relying on
    // what the header draws.
    EXPECT_FALSE (performance->getUndoManager()->isDirty());
    snapshot (mainComponent().getHeader(), "HeaderAfterRestore");
}
} // namespace CorvaneEditorTest
