// The editor application against the test instrument, driven as a user drives it with xdotool: a
// program saved from the Program panel, the header's unsaved mark through a save and a restore,
// and the performance chosen before the instrument restarts. A second client reads back.
#include "EditorApplicationFixture.h"

#include "FindAndClick.h"
#include "InstrumentProcess.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "TemporaryFolder.h"
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "common/Backup/BackupRestoreComponent.h"
#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Librarian/DatabaseRenameDialog.h"
#include "common/Librarian/DatabaseSaveDialog.h"
#include "common/Librarian/SaveToDatabaseComponent.h"
#include "common/Panels/EditorComponent.h"
#include "common/Panels/FilterComponent.h"
#include "common/Panels/ProgramComponent.h"
#include "common/Widgets/DatabaseIncDecComponent.h"
#include "common/Widgets/DatabaseLoadButton.h"
#include "common/Widgets/DatabaseSaveButton.h"
#include "common/Widgets/PerformanceSaveLoadIncDecComponent.h"
#include "product/Panels/SonavexLayerComponent.h"

#include "API/Client/RemoteObject.h"
#include "Library/SoundLibraryBase.h"
#include "Undo/UndoManagerBase.h"

#include "Database/SoundDatabaseRecord.pb.h"

#include <csignal>

namespace CorvaneEditorTest
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Corvane::Common::PerformanceSaveLoadIncDecComponent;

const std::string programPath = "|Current Performance|Object|Tracks|0|Object|Program";

/** Types text with xdotool a word at a time: its arguments are split at blanks. */
bool typeWords (const juce::String& text)
{
    const auto words = juce::StringArray::fromTokens (text, " ", {});
    for (int i = 0; i < words.size(); ++i)
        if ((i > 0 && ! xdotool ("key space")) || (words[i].isNotEmpty() && ! xdotool ("type --delay 40 " + words[i])))
            return false;
    return true;
}

/** Clicks into the text field, empties it and types text into it. Without a window manager a
    window gets the keyboard only by a click. */
bool replaceText (juce::TextEditor& field, const juce::String& text)
{
    return clickOn (field) && runMessageLoopUntil ([&] { return field.hasKeyboardFocus (false); }) && xdotool ("key ctrl+a BackSpace")
           && typeWords (text) && runMessageLoopUntil ([&] { return field.getText() == text; });
}

/** Presses the mouse on the component, moves it down by pixels in steps, and lets go. */
bool dragDown (juce::Component& component, int pixels)
{
    const auto centre = component.getScreenBounds().getCentre();
    juce::String steps;
    for (int moved = 5; moved <= pixels; moved += 5)
        steps << " mousemove " << centre.x << " " << centre.y + moved << " sleep 0.02";
    return xdotool ("mousemove --sync " + juce::String (centre.x) + " " + juce::String (centre.y)) && xdotool ("mousedown 1" + steps + " mouseup 1");
}

/** The showing dialog window whose content is a Content, or null. */
template <typename Content>
Content* openDialogContent()
{
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)); window != nullptr && window->isShowing())
            if (auto* content = dynamic_cast<Content*> (window->getContentComponent()))
                return content;
    return nullptr;
}

/** The editor connected to an instrument of the test instrument's kind, on its EDITOR page. */
class StoredSoundsThroughTheEditorTest : public EditorApplicationTest
{
protected:
    void TearDown() override
    {
        // A failed step may leave a menu or a modal window that would take the next test's input.
        juce::PopupMenu::dismissAllActiveMenus();
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
                window->exitModalState (0);
        handlePostedMessages();
        reader.reset();
        EditorApplicationTest::TearDown();
    }

    /** Connects to the instrument on port, shows the EDITOR page and a reader of the instrument. */
    void openEditorPage (int port)
    {
        application->setPort (port);
        ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && ! application->isWaitingForSynth(); }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return application->getMainWindow()->isShowing(); }));
        application->getMainWindow()->toFront (true);
        auto& button = mainComponent().getHeader().getEditorButton();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return button.isShowing() && button.isEnabled(); }));
        ASSERT_TRUE (clickOn (button));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getMode() == 1 && mainComponent().getEditorPage() != nullptr; }));
        reader = connectProductClient (port, "Reader");
        ASSERT_NE (reader, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return performanceSelector().getSelectable().getSelectedObject() != nullptr; }));
    }

    Corvane::Sonavex::SonavexLayerComponent& layerA()
    {
        auto& page = dynamic_cast<Corvane::Common::EditorComponent&> (*mainComponent().getEditorPage());
        return dynamic_cast<Corvane::Sonavex::SonavexLayerComponent&> (*page.getLayerTabs()->getTabContentComponent (0));
    }

    PerformanceSaveLoadIncDecComponent& performanceSelector() { return *mainComponent().getHeader().getPerformanceSelector(); }
    juce::String headerName() { return performanceSelector().getLoadButton().getText(); }
    bool headerMarked() { return performanceSelector().getModifiedMark().isVisible(); }

    /** What the reader reads of the instrument's object at path, as text. */
    juce::String textOnInstrument (const std::string& path)
    {
        EXPECT_TRUE (reader->checkpoint (30000));
        auto object = reader->getObject (path);
        return object != nullptr ? juce::String (object->getTextForValue (object->getValue())) : juce::String ("(no " + path + ")");
    }

    /** Drags layer A's cutoff knob down as a user edits it, until the header marks the change. */
    void editCutoff()
    {
        auto& knob = layerA().getFilterPanel().getKnob (0).getWidget();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return knob.isShowing() && knob.isEnabled(); }));
        const auto before = knob.getValue();
        for (int attempt = 0; attempt < 3 && knob.getValue() == before; ++attempt)
        {
            application->getMainWindow()->toFront (true);
            ASSERT_TRUE (dragDown (knob, 30));
            runMessageLoopUntil ([&] { return knob.getValue() != before; }, 5000);
        }
        ASSERT_NE (knob.getValue(), before);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return headerMarked(); })) << "an edit marks the performance";
    }

    /** Opens the window's File menu by a click on the menu bar and clicks its item of that text. */
    void chooseFromFileMenu (const juce::String& item)
    {
        auto* menuBar = findChild<juce::MenuBarComponent> (*application->getMainWindow());
        ASSERT_NE (menuBar, nullptr);
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (*menuBar, { 12, menuBar->getHeight() / 2 })) && xdotool ("click 1"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenMenuItem (item) != nullptr; })) << item;
        ASSERT_TRUE (clickOn (*findOpenMenuItem (item))) << item;
    }

    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
};
} // namespace

TEST_F (StoredSoundsThroughTheEditorTest, TheProgramPanelStoresWhatItsSaveDialogSaysAlsoAfterARename)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    auto& selector = layerA().getProgramPanel().getProgramSelector();
    auto& dialog = *mainComponent().getSaveDialog();
    auto& metadata = dialog.getMetadata();

    // The save icon, the dialog's fields typed into, "Save As New".
    ASSERT_NE (selector.getSaveButton(), nullptr);
    ASSERT_TRUE (clickOn (*selector.getSaveButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing(); }));
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Save Program");
    ASSERT_TRUE (replaceText (*metadata.nameEditor, "Tour Bright Lead"));
    ASSERT_TRUE (replaceText (*metadata.authorEditor, "Ann"));
    ASSERT_TRUE (replaceText (*metadata.collectionEditor, "Tour"));
    ASSERT_TRUE (clickOn (*metadata.category1Box));
    ASSERT_TRUE (runMessageLoopUntil ([] { return findOpenMenuItem ("Lead") != nullptr; }));
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("Lead")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return metadata.category1Box->getText() == "Lead"; }));
    snapshot (mainComponent(), "ProgramSaveDialog");
    ASSERT_TRUE (clickOn (dialog.getSaveAsNewButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));

    // The row written holds what the dialog said, and the panel names the program so.
    const auto storedRecord = [&] (SD::Record& record)
    {
        auto program = reader->getObject (programPath);
        const auto row = program != nullptr ? (program->getDatabaseId() != 0 ? program->getDatabaseId() : program->getLoadedRowId()) : 0;
        return row != 0 && reader->getSoundLibrary()->readRecord (row, record);
    };
    SD::Record record;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return storedRecord (record); }));
    EXPECT_EQ (record.data_type(), SD::DATA_TYPE_PROGRAM);
    EXPECT_EQ (record.info().name(), "Tour Bright Lead");
    EXPECT_EQ (record.info().author(), "Ann");
    EXPECT_EQ (record.info().collection_name(), "Tour");
    ASSERT_GE (record.info().instrument_main_category_size(), 1);
    EXPECT_EQ (record.info().instrument_main_category (0), "Lead");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return selector.getLoadButton().getText() == "Tour Bright Lead"; }))
        << selector.getLoadButton().getText();
    snapshot (layerA().getProgramPanel(), "ProgramPanelAfterSave");

    // A rename through the name's menu, then a save whose dialog says otherwise: the dialog wins.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (selector.getLoadButton(), selector.getLoadButton().getLocalBounds().getCentre()))
                 && xdotool ("click 3"));
    ASSERT_TRUE (runMessageLoopUntil ([] { return findOpenMenuItem ("Rename...") != nullptr; }));
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("Rename...")));
    auto& rename = *mainComponent().getRenameDialog();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rename.isShowing(); }));
    auto& newName = rename.getContent().getNameEditor();
    ASSERT_TRUE (replaceText (newName, "Renamed Lead")) << newName.getText() << " focused " << newName.hasKeyboardFocus (false);
    ASSERT_TRUE (xdotool ("key Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument (programPath + "|Name") == "Renamed Lead"; }));

    ASSERT_TRUE (clickOn (*selector.getSaveButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing(); }));
    EXPECT_EQ (metadata.nameEditor->getText(), "Renamed Lead");
    EXPECT_TRUE (dialog.getOverwriteButton().isVisible()) << "the program is stored";
    ASSERT_TRUE (replaceText (*metadata.nameEditor, "Second Take"));
    ASSERT_TRUE (clickOn (dialog.getOverwriteButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    const auto firstRow = record.id();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return storedRecord (record) && record.info().name() == "Second Take"; }))
        << record.info().name();
    EXPECT_EQ (record.id(), firstRow) << "overwritten";
    EXPECT_EQ (record.info().author(), "Ann");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument (programPath + "|Name") == "Second Take"; }));
}

TEST_F (StoredSoundsThroughTheEditorTest, TheHeaderMarksAnEditUntilTheFileMenuSavesThePerformance)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    ASSERT_FALSE (headerMarked());

    ASSERT_NO_FATAL_FAILURE (editCutoff());
    snapshot (mainComponent().getHeader(), "HeaderWithUnsavedEdit");

    // File > Save Performance... > Save: the window saves the never-stored performance as new.
    ASSERT_NO_FATAL_FAILURE (chooseFromFileMenu ("Save Performance..."));
    Corvane::Common::SaveToDatabaseComponent* window = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (window = openDialogContent<Corvane::Common::SaveToDatabaseComponent>()) != nullptr; }));
    ASSERT_TRUE (replaceText (*window->getMetadata().nameEditor, "Tour Set"));
    ASSERT_TRUE (clickOn (window->getSaveButton()));
    ASSERT_TRUE (runMessageLoopUntil ([] { return openDialogContent<Corvane::Common::SaveToDatabaseComponent>() == nullptr; }));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Select") == "Tour Set"; }))
        << textOnInstrument ("|Current Performance|Select");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! headerMarked(); })) << "a saved performance has nothing unsaved";
    EXPECT_EQ (headerName(), "Tour Set");
    snapshot (mainComponent().getHeader(), "HeaderAfterSave");

    // The next edit marks it again.
    ASSERT_NO_FATAL_FAILURE (editCutoff());
}

TEST_F (StoredSoundsThroughTheEditorTest, TheInstrumentSelectsThePerformanceChosenBeforeItRestarted)
{
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.path().string(), port);
    ASSERT_NE (instrument, nullptr);
    const PointerLock pointer;

    // Two stored performances, written as the librarian writes them.
    {
        auto writer = connectProductClient (port, "Writer");
        ASSERT_NE (writer, nullptr);
        auto performance = writer->getObject ("|Current Performance|Object");
        ASSERT_NE (performance, nullptr);
        for (const char* name : { "First Stored", "Second Stored" })
        {
            writer->getObject ("|Current Performance|Object|Name")->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
            ASSERT_TRUE (writer->checkpoint (30000));
            ASSERT_GT (performance->writeToDatabase (0, nullptr), 0) << name;
        }
    }

    ASSERT_NO_FATAL_FAILURE (openEditorPage (port));
    // The header's stepping buttons choose a stored performance; the last click's stays.
    auto& stepping = performanceSelector().getIncDecComponent();
    ASSERT_TRUE (clickOn (stepping.getIncrementButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return headerName() == "First Stored" || headerName() == "Second Stored"; })) << headerName();
    const auto chosen = headerName();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Select") == chosen; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Object|Name") == chosen; }));
    const auto row = reader->getObject ("|Current Performance|Select")->getValue().toInt64();
    reader.reset();

    // The instrument stops and starts again on its data; the editor connects to it again.
    instrument->signal (SIGTERM);
    ASSERT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context().isConnected(); }));
    instrument = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.path().string(), port);
    ASSERT_NE (instrument, nullptr);
    ASSERT_NO_FATAL_FAILURE (openEditorPage (port));

    EXPECT_EQ (reader->getObject ("|Current Performance|Select")->getValue().toInt64(), row);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Object|Name") == chosen; }))
        << textOnInstrument ("|Current Performance|Object|Name");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return headerName() == chosen; })) << headerName();
    snapshot (mainComponent().getHeader(), "HeaderAfterInstrumentRestart");

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
}

TEST_F (StoredSoundsThroughTheEditorTest, AfterARestoreTheHeaderNamesThePerformanceTheInstrumentSelects)
{
    using Page = Corvane::Common::BackupRestoreComponent;
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));

    // A stored performance, kept in a backup.
    ASSERT_NO_FATAL_FAILURE (editCutoff());
    ASSERT_NO_FATAL_FAILURE (chooseFromFileMenu ("Save Performance..."));
    Corvane::Common::SaveToDatabaseComponent* window = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (window = openDialogContent<Corvane::Common::SaveToDatabaseComponent>()) != nullptr; }));
    ASSERT_TRUE (replaceText (*window->getMetadata().nameEditor, "Tour Set"));
    ASSERT_TRUE (clickOn (window->getSaveButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Select") == "Tour Set"; }));

    CorvaneTest::TemporaryFolder files;
    const auto backup = juce::String ((files.path() / "tour.qxbackup").string());
    const auto page = [this] { return mainComponent().getBackupRestorePage(); };
    ASSERT_TRUE (page()->loadRestoreFileInfo (0, backup));
    page()->buttonClicked (&page()->getStartButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page()->getState() == Page::succeededState; })) << page()->getMessageLabel().getText();
    page()->buttonClicked (&page()->getCancelButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getEditorPage() != nullptr; }));

    // An edit after the backup, then the restore by the page's buttons.
    ASSERT_NO_FATAL_FAILURE (editCutoff());
    ASSERT_TRUE (page()->loadRestoreFileInfo (1, backup));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page()->getStartButton().isShowing(); }));
    ASSERT_TRUE (clickOn (page()->getStartButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page()->getState() >= Page::canceledState; })) << page()->getMessageLabel().getText();
    EXPECT_EQ (page()->getMessageLabel().getText(), "Restored successfully from 'tour.qxbackup'");
    ASSERT_TRUE (clickOn (page()->getCancelButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getEditorPage() != nullptr; }));

    // The instrument selects the restored record of its performance, and the header names it
    // without a mark: what plays is what is stored.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument ("|Current Performance|Select") == "Tour Set"; }))
        << "Select reads \"" << textOnInstrument ("|Current Performance|Select") << "\"";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return headerName() == "Tour Set" && ! headerMarked(); }))
        << headerName() << (headerMarked() ? " *" : "");
    auto performance = reader->getObject ("|Current Performance|Object");
    ASSERT_NE (performance, nullptr);
    EXPECT_FALSE (performance->getUndoManager()->isDirty());
    snapshot (mainComponent().getHeader(), "HeaderAfterRestore");
}
} // namespace CorvaneEditorTest
