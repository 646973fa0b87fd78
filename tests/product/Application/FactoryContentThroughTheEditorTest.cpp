// The editor as a new user meets it: a fresh test instrument with its factory content, driven
// through the editor's own input. The LIBRARIAN page lists the factory sounds, the oscillator
// plays a multisample the library holds, an insert effect type stays chosen and follows the next
// performance's slot, every entry of the type boxes loads a stored effect, the load dialog lists
// the factory multisamples write protected and dated, a processor's type box shows and offers
// what the instrument has, and a delete is undone or refused once.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "FactoryContent.h"
#include "TestInstrumentFixture.h"

#include "common/Librarian/DatabaseLoadDialog.h"
#include "common/Panels/EffectComponent.h"
#include "common/Panels/EffectsComponent.h"
#include "common/Panels/ModProcessorComponent.h"
#include "common/Parameter/EffectParameterModel.h"
#include "product/Panels/OscillatorComponent.h"

#include "Catalogue/Tables/EffectTypeTable.h"
#include "Database/SoundDatabaseRecord.pb.h"
#include "Utility/Uuid.h"

#include <csignal>

namespace CorvaneEditorTest
{
namespace
{
using Library = CorvaneTest::TestInstrumentFixture::Library;
namespace SD = ZubiProtocolMessage::SoundDatabase;
} // namespace

// Each test creates its instrument as a local variable and passes it to openWithAlertsRecorded(),
// so the instrument is gone again before the fixture's TearDown() runs. The PointerLock is
// declared after the instrument and is therefore released before it.
class FactoryContentThroughTheEditorTest : public EditorAgainstTestInstrumentTest
{
protected:
    // An ASSERT in here only leaves this function. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that the test itself stops as well.
    void openWithAlertsRecorded (CorvaneTest::TestInstrumentFixture& instrument)
    {
        // Checked before the port is used, so that an instrument that failed to start is reported
        // with its own output and not as a connection problem.
        ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
        ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
        // From here on alerts are collected as text instead of being shown. The presenter is set
        // after the page is open, so anything raised while opening is not in the list.
        context().setAlertPresenter ([this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                     { alerts.add (title + ": " + message); });
    }

    /** Duplicates the performance of row with Edit > Duplicate; the copy ends up selected. */
    void duplicatePerformance (Corvane::Common::LibrarianListComponent& list, int row)
    {
        // Taken before the click, because the wait below needs the old count: with 3 rows it ends
        // at 4 rows and exactly one selected. That single selection is what lets a caller use Edit
        // > Delete right afterwards and hit the copy.
        const int rows = list.getListBox().getNumRows();
        ASSERT_TRUE (clickRow (list, row));
        ASSERT_NO_FATAL_FAILURE (chooseFromMenu ("Edit", "Duplicate"));
        ASSERT_TRUE (librarianIdle());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() == rows + 1 && list.getListBox().getNumSelectedRows() == 1; }))
            << list.getListBox().getNumRows() << " rows, " << alerts.joinIntoString ("\n");
    }

    /** The Effects tab's panel of an index: 0 Pre FX, 1 Mod FX, 2 Delay, 3 Master Reverb. */
    Corvane::Common::EffectComponent& effectPanel (int index)
    {
        // Searches the bottom component, so the Effects tab has to be open: the tests call
        // openBottomTab (4) first.
        auto* tab = findChild<Corvane::Common::EffectsComponent> (*editorPage().getBottomComponent());
        EXPECT_NE (tab, nullptr);
        return tab->getEffectPanel (index);
    }

    /** Chooses a type by a click into the panel's type box and one on its menu item. */
    bool chooseType (Corvane::Common::EffectComponent& panel, const juce::String& entry)
    {
        // The order of the && chain matters: the first click opens the menu, the wait gives the
        // item time to appear, and only then is it looked up again and clicked. If the wait runs
        // out, the chain ends with false before the missing item is dereferenced.
        return clickOn (panel.getTypeSelector()) && runMessageLoopUntil ([&] { return findOpenMenuItem (entry) != nullptr; })
               && clickOn (*findOpenMenuItem (entry));
    }

    /** The slot's type on the instrument. */
    juce::String typeOnInstrument (Corvane::Common::EffectComponent& panel)
    {
        // The panel only supplies the path of its type object. The tests compare this text with
        // the one in the type box, which tells what the slot holds apart from what the editor
        // displays.
        return textOnInstrument (panel.getModel().getTypeConnection().getObject()->getFullPath());
    }

    // Asks the sound library rather than a list on screen, so a test can check both independently.
    // The size is cast to a signed type to compare without mixing signedness with the plain
    // integers in the expectations.
    std::int64_t countOfType (SD::DataType type)
    {
        Corvane::SoundLibraryBase::RowIdSet ids;
        EXPECT_TRUE (client().getSoundLibrary()->getIdsMatchingDataTypes ({ type }, ids));
        return (std::int64_t) ids.size();
    }

    // One "title: message" string per alert in the order they came. Empty means that no alert was
    // raised since openWithAlertsRecorded(), and several failure messages print the list to
    // explain a step that did not happen.
    juce::StringArray alerts;
};

// The steps build on each other in one session: the sound shown at the start, an effect type, the
// library counts, then delete and undo of a copy. The last check on alerts covers all of them.
TEST_F (FactoryContentThroughTheEditorTest, AFreshInstrumentPlaysItsFactorySoundsAndADeletedPerformanceComesBackWithUndo)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openWithAlertsRecorded (instrument));

    // The first factory performance plays: its oscillator names a multisample of the factory bank.
    auto& multisample = layerA().getOscillatorPanel().getMultiSampleEditor().getSelector().getLoadButton();
    // The name reaches the button through the message loop, so it is polled. The header is
    // compared directly afterwards, without a wait of its own.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return multisample.getText() == "Sine"; })) << multisample.getText();
    EXPECT_EQ (headerName(), "Factory Layers");
    snapshot (editorPage(), "FactoryContent-EditorPage");

    // An insert effect type chosen in the box loads its stored effect and stays.
    openBottomTab (4);
    // Without a predicate, findChild takes the first effect panel it meets in the tab, which is
    // used here as the Pre FX one.
    auto* preFx = findChild<Corvane::Common::EffectComponent> (*editorPage().getBottomComponent());
    ASSERT_NE (preFx, nullptr);
    auto& selector = preFx->getTypeSelector();
    ASSERT_TRUE (clickOn (selector));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenMenuItem ("Parametric EQ") != nullptr; })) << "no Parametric EQ in the Pre FX types";
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("Parametric EQ")));
    // The path is kept so that the instrument's value can be polled, independent of what the box
    // displays.
    const auto slotType = preFx->getModel().getTypeConnection().getObject()->getFullPath();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument (slotType) == "Parametric EQ"; })) << textOnInstrument (slotType);
    // The instrument already has the type at this point. The extra second lets a late update
    // arrive that would set the box back; without it the next check could pass too early.
    runMessageLoopFor (1000);
    EXPECT_EQ (selector.getText(), "Parametric EQ");
    snapshot (*editorPage().getBottomComponent(), "FactoryContent-EffectTypeChosen");

    // The LIBRARIAN page lists the factory sounds.
    auto& performances = openLibrarian (1);
    // Once the three rows are there, the counts below go to the library itself and need no further
    // polling.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return performances.getListBox().getNumRows() == 3; })) << performances.getListBox().getNumRows();
    EXPECT_EQ (countOfType (SD::DATA_TYPE_MULTISAMPLE), 4);
    EXPECT_EQ (countOfType (SD::DATA_TYPE_PROGRAM), 4);
    EXPECT_EQ (countOfType (SD::DATA_TYPE_SOUND_LIST), 1);
    EXPECT_EQ (countOfType (SD::DATA_TYPE_EFFECT), 35);
    // The factory set list is the active one.
    std::int64_t setList = 0;
    // The library is asked for the row id because the select object holds a row id, while the
    // factory content is known by its uuid.
    ASSERT_TRUE (client().getSoundLibrary()->getRowIdForUuid (Corvane::TestInstrument::FactoryContent::getSetListUuid(), setList));
    // The reader is a client separate from the editor's, so its checkpoint has to succeed before
    // its objects are looked at.
    ASSERT_TRUE (reader->checkpoint (30000));
    auto setListSelect = reader->getObject ("|sonavex|Set List Select");
    ASSERT_NE (setListSelect, nullptr);
    EXPECT_EQ (setListSelect->getValue().toInt64(), setList);
    snapshot (*mainComponent().getLibrarianPage(), "FactoryContent-LibrarianPage");

    // Factory sounds are write protected: a user deletes a copy of one. The copy is deleted with
    // Edit > Delete, and Ctrl+Z brings it back.
    ASSERT_NO_FATAL_FAILURE (duplicatePerformance (performances, 1));
    ASSERT_NO_FATAL_FAILURE (chooseFromMenu ("Edit", "Delete"));
    ASSERT_TRUE (librarianIdle());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return performances.getListBox().getNumRows() == 3; })) << alerts.joinIntoString ("\n");
    // The list alone could have dropped the row. This confirms that the performance has left the
    // library as well.
    EXPECT_EQ (countOfType (SD::DATA_TYPE_PERFORMANCE), 3);
    // Sent as a real key press through xdotool, so the keyboard shortcut is exercised along with
    // the undo.
    ASSERT_TRUE (xdotool ("key ctrl+z"));
    ASSERT_TRUE (librarianIdle());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return performances.getListBox().getNumRows() == 4; })) << alerts.joinIntoString ("\n");
    EXPECT_EQ (countOfType (SD::DATA_TYPE_PERFORMANCE), 4);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

// The slot's type can change without a click in the type box. Both ways of selecting another
// performance run through the same steps, and each pass returns to the performance it began with.
TEST_F (FactoryContentThroughTheEditorTest, AnInsertEffectsTypeBoxShowsTheSlotsTypeAfterAnotherPerformanceIsSelected)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openWithAlertsRecorded (instrument));
    openBottomTab (4);
    auto& preFx = effectPanel (0);
    auto& box = preFx.getTypeSelector();

    // Resolved before the table below, since its second entry captures this variable by reference
    // and writes the row id into the Select object.
    std::int64_t other = 0;
    ASSERT_TRUE (client().getSoundLibrary()->getRowIdForUuid (Corvane::TestInstrument::FactoryContent::getPerformanceUuid (2), other));
    // The first road starts with a click in the editor. The second sets the value from another
    // client, so the editor only learns of it as an incoming change.
    const struct
    {
        const char* road;
        std::function<void()> select;
    } roads[] = {
        { "the header's next-performance arrow", [&] { EXPECT_TRUE (clickOn (performanceSelector().getIncDecComponent().getIncrementButton())); } },
        { "another client's selection",
          [&] { reader->getObject ("|Current Performance|Select")->setValue (Corvane::Value::makeInt64 (other), Corvane::ChangeType::userAction); } },
    };

    for (const auto& road : roads)
    {
        // Slot and box must both say "Tremolo" before the switch. Otherwise the "Off" and the
        // empty box expected later could be left over from the start and prove nothing.
        ASSERT_TRUE (chooseType (preFx, "Tremolo")) << road.road;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return typeOnInstrument (preFx) == "Tremolo"; })) << road.road << ": " << typeOnInstrument (preFx);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getText() == "Tremolo"; })) << road.road;

        // Read right before the switch. The wait needs a different name and an unmarked header, so
        // it does not end on the old performance.
        const auto before = headerName();
        road.select();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return headerName() != before && ! headerMarked(); })) << road.road;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return typeOnInstrument (preFx) == "Off"; })) << road.road << ": " << typeOnInstrument (preFx);
        // The slot is already "Off" here. The pause gives the box time to settle, so that a type
        // returning late would be caught.
        runMessageLoopFor (1000);
        // "Off" has no entry: the box shows none.
        EXPECT_EQ (box.getText(), "") << road.road;
        // Compares the pointers, not the texts. Both come from the same array, so this holds in
        // the first pass only and the picture is taken once.
        if (road.road == roads[0].road)
            snapshot (*editorPage().getBottomComponent(), "EffectsTabAfterTheNextPerformance");

        // The type shown before is chosen again: it loads.
        ASSERT_TRUE (chooseType (preFx, "Tremolo")) << road.road;
        // A box that still counted "Tremolo" as its choice could treat this second click as no
        // change and load nothing. The type arriving on the instrument shows that the box had
        // really let go of it.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return typeOnInstrument (preFx) == "Tremolo"; })) << road.road << ": " << typeOnInstrument (preFx);
        // Steps back for the next road. Waiting for "Off" also shows that the "Tremolo" chosen
        // earlier is not kept in that performance.
        ASSERT_TRUE (clickOn (performanceSelector().getIncDecComponent().getDecrementButton()));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return typeOnInstrument (preFx) == "Off"; })) << road.road;
    }
}

// First the whole table is checked against the library without any clicks, then one group entry
// for each of the four panels is loaded through the menus.
TEST_F (FactoryContentThroughTheEditorTest, EveryEntryOfTheTypeBoxesNamesAStoredEffectAndTheGroupEntriesLoadTheirs)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openWithAlertsRecorded (instrument));

    // The result is not used here. The call stands ahead of the loop that reads the table through
    // getInstance().
    Corvane::getEffectTypeTable();
    juce::StringArray missing;
    int entries = 0;
    for (const auto& group : Corvane::EffectTypeTable::getInstance().groups)
        for (const auto& entry : group)
        {
            ++entries;
            std::int64_t row = 0;
            // A failed lookup and a row id of 0 both count as missing. The names are collected
            // instead of stopping at the first, so one run reports them all.
            if (! client().getSoundLibrary()->getRowIdForUuid (Corvane::Uuid::parseOrNull (entry.uuid), row) || row == 0)
                missing.add (entry.name);
        }
    // Guards the check after it: with an empty table nothing would be missing and the test would
    // pass without having looked at anything.
    EXPECT_EQ (entries, 39);
    EXPECT_TRUE (missing.isEmpty()) << "no stored effect for " << missing.joinIntoString (", ");

    // Each group entry of its own identifier chosen in an empty slot of its kind (the reverb of
    // a factory performance is emptied by another client first).
    openBottomTab (4);
    // The entry clicked and the type loaded have different names: "EQ (All)" in panel 0 puts
    // "Parametric EQ" on the instrument. This is why the slot is compared with loads and the box
    // with entry.
    const struct
    {
        int panel;
        const char* entry;
        const char* loads;
    } cases[] = { { 0, "EQ (All)", "Parametric EQ" },
                  { 1, "Chorus (All)", "Modern Chorus" },
                  { 2, "Delay (All)", "Stereo/Cross Delay" },
                  { 3, "Reverb (All)", "Halcyra" } };
    for (const auto& c : cases)
    {
        auto& panel = effectPanel (c.panel);
        // A slot that is already "Off" is left alone. The others are emptied from outside the
        // editor, so the type box has to follow that change before the entry is chosen.
        if (typeOnInstrument (panel) != "Off")
            reader->getObject (panel.getModel().getTypeConnection().getObject()->getFullPath())->setValueFromText ("Off", Corvane::ChangeType::userAction);
        // Waits for both sides. The box is expected to be empty because "Off" has no entry in it.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return typeOnInstrument (panel) == "Off" && panel.getTypeSelector().getText().isEmpty(); }))
            << c.entry << ": " << typeOnInstrument (panel);
        ASSERT_TRUE (chooseType (panel, c.entry)) << c.entry;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return typeOnInstrument (panel) == c.loads; })) << c.entry << " loads " << typeOnInstrument (panel);
        // The loaded type could still come back from the instrument and replace the group's name
        // in the box, for example "Reverb (All)" by "Halcyra". The pause leaves time for that
        // before the check.
        runMessageLoopFor (500);
        EXPECT_EQ (panel.getTypeSelector().getText(), c.entry) << "the group chosen stays shown";
    }
    snapshot (*editorPage().getBottomComponent(), "EffectsTabGroupEntriesLoaded");
}

// A group entry chosen over a type of its own group loads the group's stored effect, and the box
// shows the next performance's type once another performance is selected.
TEST_F (FactoryContentThroughTheEditorTest, AGroupEntryChosenOverATypeOfItsGroupLoadsAndTheNextPerformanceShowsItsType)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openWithAlertsRecorded (instrument));
    openBottomTab (4);

    // Here the slot is not empty: running already belongs to the group of entry. For panel 3 that
    // is "Early Reflections" first, then "Reverb (All)", which must end at "Halcyra".
    const struct
    {
        int panel;
        const char* running;
        const char* entry;
        const char* loads;
    } cases[] = { { 3, "Early Reflections", "Reverb (All)", "Halcyra" }, { 2, "Tape Echo", "Delay (All)", "Stereo/Cross Delay" } };

    for (const auto& c : cases)
    {
        // Adds the entry's name to each failure reported in this pass, including those from nested
        // calls.
        SCOPED_TRACE (c.entry);
        auto& panel = effectPanel (c.panel);
        auto& box = panel.getTypeSelector();
        ASSERT_TRUE (chooseType (panel, c.running));
        // Slot and box must agree on the running type first, so that reaching loads afterwards is
        // a real change.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return typeOnInstrument (panel) == c.running && box.getText() == c.running; }))
            << typeOnInstrument (panel) << ", box " << box.getText();

        ASSERT_TRUE (chooseType (panel, c.entry));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return typeOnInstrument (panel) == c.loads; })) << "the slot keeps " << typeOnInstrument (panel);
        runMessageLoopFor (500);
        EXPECT_EQ (box.getText(), c.entry) << "the group chosen stays shown";
        if (c.panel == 3)
            snapshot (*editorPage().getBottomComponent(), "EffectsTabReverbGroupLoadedOverEarlyReflections");

        const auto before = headerName();
        ASSERT_TRUE (clickOn (performanceSelector().getIncDecComponent().getIncrementButton()));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return headerName() != before && ! headerMarked(); }));
        runMessageLoopFor (1000);
        // The expected text is taken from the instrument instead of being fixed: "Off" becomes an
        // empty box, and any other type must appear under its own name.
        const auto running = typeOnInstrument (panel);
        EXPECT_EQ (box.getText(), running == "Off" ? juce::String() : running) << "the box of the next performance";
        if (c.panel == 3)
            snapshot (*editorPage().getBottomComponent(), "EffectsTabReverbAfterTheNextPerformance");

        // Returns to the performance the case began with, so the second case starts from the same
        // place as the first.
        ASSERT_TRUE (clickOn (performanceSelector().getIncDecComponent().getDecrementButton()));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return headerName() == before; }));
        runMessageLoopFor (500);
    }
}

TEST_F (FactoryContentThroughTheEditorTest, TheLoadDialogListsTheFactoryMultisamplesWriteProtectedAndDated)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openWithAlertsRecorded (instrument));

    auto& load = layerA().getOscillatorPanel().getMultiSampleEditor().getSelector().getLoadButton();
    // The button shows the multisample's name once the oscillator's values have arrived, so the
    // click comes only after that.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return load.getText() == "Sine"; })) << load.getText();
    ASSERT_TRUE (clickOn (load));
    auto* dialog = mainComponent().getLoadDialog();
    ASSERT_NE (dialog, nullptr);
    // A dialog object may exist without being on screen, so visibility is waited for separately
    // from the null check.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog->isShowing(); }));
    auto& model = dialog->getList().getModel();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model.getNumRows() == 4; })) << model.getNumRows();

    using Model = Corvane::Common::DatabaseListModel;
    // Reads the cells from the list's model, so rows scrolled out of view are covered too. The
    // dates are only required to differ from "n/a", as no fixed time is expected.
    for (int row = 0; row < 4; ++row)
    {
        const auto name = model.getCellValue (row, Model::nameColumn).toString();
        EXPECT_EQ (model.getCellValue (row, Model::writeProtectedColumn).toString(), "x") << name;
        EXPECT_NE (model.getCellValue (row, Model::createdTimeColumn).toString(), "n/a") << name;
        EXPECT_NE (model.getCellValue (row, Model::modifiedTimeColumn).toString(), "n/a") << name;
        EXPECT_EQ (model.getCellValue (row, Model::collectionColumn).toString(), "Factory Waves") << name;
        EXPECT_EQ (model.getCellValue (row, Model::authorColumn).toString(), "Zubi") << name;
    }
    snapshot (*dialog, "LoadDialogFactoryMultisamples");
    // Leaves through Cancel, so no multisample is chosen and the dialog is not still open when the
    // test ends.
    ASSERT_TRUE (clickOn (dialog->getCancelButton()));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! dialog->isShowing(); }));
}

// Needs no editor window: it connects a client of its own and writes the current performance
// directly.
TEST (TestInstrumentFactoryContent, ASavedSoundCarriesTheTimeItWasWritten)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    auto client = CorvaneEditorTest::connectProductClient (instrument.getPort(), "Writer");
    ASSERT_NE (client, nullptr);
    auto performance = client->getObject ("|Current Performance|Object");
    ASSERT_NE (performance, nullptr);

    // The division drops the milliseconds, and after gets one second on top. A start at 10999 ms
    // gives 10, a write at 11200 ms is stamped 11, and an end at 11300 ms gives 12, so 10 <= 11 <=
    // 12 holds.
    const auto before = (std::uint64_t) juce::Time::currentTimeMillis() / 1000;
    const auto row = performance->writeToDatabase (0, nullptr);
    ASSERT_NE (row, 0);
    Corvane::SoundLibraryBase::Record record;
    ASSERT_TRUE (client->getSoundLibrary()->readRecord (row, record));
    const auto after = (std::uint64_t) juce::Time::currentTimeMillis() / 1000 + 1;
    EXPECT_GE (record.info().created_unix_time(), before);
    EXPECT_LE (record.info().created_unix_time(), after);
    // The record has just been created and not changed since, so both times must be equal.
    EXPECT_EQ (record.info().last_modified_unix_time(), record.info().created_unix_time());
}

// Uses plain instrument processes on folders that outlive them, because the rule only shows when
// the same folder is started more than once.
TEST (TestInstrumentFactoryContent, IsImportedOncePerDataFolderAndNotIntoALibraryThatHoldsSounds)
{
    CorvaneTest::TemporaryFolder data;
    std::int64_t imported = 0;
    // Returns the client together with the count. The first block goes on using that connection
    // for its delete, while the other callers take only the number. Without a connection the count
    // is 0 and the expectation fails.
    const auto countPerformances = [] (int port)
    {
        auto client = CorvaneEditorTest::connectProductClient (port, "Counter");
        Corvane::SoundLibraryBase::RowIdSet ids;
        EXPECT_TRUE (client != nullptr && client->getSoundLibrary()->getIdsMatchingDataTypes ({ SD::DATA_TYPE_PERFORMANCE }, ids));
        return std::make_pair (std::move (client), (std::int64_t) ids.size());
    };
    // The port is filled in by the start, so it has to run before countPerformances (port). With
    // no options given, the factory content is imported.
    const auto start = [&data] (int& port, std::vector<std::string> options = {})
    { return CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.path().string(), port, options); };

    {
        int port = 0;
        auto instrument = start (port);
        ASSERT_NE (instrument, nullptr);
        auto [client, performances] = countPerformances (port);
        ASSERT_EQ (performances, 3);
        // A factory sound the user deletes stays deleted.
        Corvane::SoundLibraryBase::RowIdSet ids;
        ASSERT_TRUE (client->getSoundLibrary()->getIdsMatchingDataTypes ({ SD::DATA_TYPE_PERFORMANCE }, ids));
        // Calls the library directly, not the editor's Delete. It takes the first id of the first
        // range, which leaves 2 of the 3 performances as the number expected after the restart.
        ASSERT_TRUE (client->getSoundLibrary()->deleteSound ({ ids.getRangeStart (0) }));
        imported = performances - 1;
        // The process must have ended with exit code 0 before the next one opens the same data
        // folder.
        instrument->signal (SIGTERM);
        ASSERT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0);
    }
    {
        int port = 0;
        auto instrument = start (port);
        ASSERT_NE (instrument, nullptr);
        EXPECT_EQ (countPerformances (port).second, imported) << "a second start imports nothing again";
    }

    // A library that already holds sounds (here one left empty at its first start, then given one)
    // gets no factory content when the option is dropped later.
    CorvaneTest::TemporaryFolder other;
    int port = 0;
    auto first = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), other.path().string(), port,
                                                                  { CorvaneTest::InstrumentProcess::noFactoryContent });
    ASSERT_NE (first, nullptr);
    {
        auto client = CorvaneEditorTest::connectProductClient (port, "Writer");
        ASSERT_NE (client, nullptr);
        // Puts exactly one performance into the library that was started without factory content.
        ASSERT_NE (client->getObject ("|Current Performance|Object")->writeToDatabase (0, nullptr), 0);
    }
    first->signal (SIGTERM);
    ASSERT_EQ (first->waitForExit (CorvaneTest::eventDeadline), 0);
    auto second = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), other.path().string(), port);
    ASSERT_NE (second, nullptr);
    // Only the performance written above may be there. An import at this second start would have
    // added three and given 4.
    EXPECT_EQ (countPerformances (port).second, 1);
}

TEST_F (FactoryContentThroughTheEditorTest, AProcessorsTypeBoxShowsAndOffersTheInstrumentsTypes)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openWithAlertsRecorded (instrument));
    // The processor is addressed by this path on the instrument, but found in the editor as the
    // first ModProcessorComponent of the tab. The later steps tie the two together: a choice in
    // the box must change the value at this path.
    const std::string type = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Modulators|8|Object|Processors|0|Type";
    ASSERT_EQ (textOnInstrument (type), "Off");

    auto& bottom = openBottomTab (3);
    auto* processor = findChild<Corvane::Common::ModProcessorComponent> (bottom);
    ASSERT_NE (processor, nullptr);
    using C = Corvane::Common::ModProcessorComponent::Control;
    auto& box = processor->getTypeSelector();
    // Unlike the effect type boxes, which stay empty for "Off", this one has "Off" as an entry and
    // shows it.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getText() == "Off"; })) << box.getText();
    // numControls is the end of the enum's values and not a control itself, so the loop covers all
    // controls before it.
    for (int c = 0; c < C::numControls; ++c)
        EXPECT_FALSE (processor->getControl ((C) c).isVisible()) << "control " << c << " of an Off processor";
    snapshot (*processor, "ModProcessorOff");

    // The menu offers what the instrument offers, "Off" first.
    ASSERT_TRUE (clickOn (box));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenMenuItem ("Offset") != nullptr; }));
    juce::StringArray offered;
    for (const auto& item : readOpenMenu())
        offered.add (item.text);
    // Compares texts and order in one go, so an additional, missing or moved entry fails.
    EXPECT_EQ (offered, juce::StringArray ({ "Off", "Gate", "Offset", "Scale", "Shape", "Smooth", "Sum", "Quantize" }));
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("Offset")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument (type) == "Offset"; })) << textOnInstrument (type);
    // Choosing "Offset" must bring up the level control, which was hidden before, while threshold
    // stays hidden.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getText() == "Offset" && processor->getControl (C::level).isVisible(); }));
    EXPECT_TRUE (processor->getControl (C::level).isEnabled());
    EXPECT_FALSE (processor->getControl (C::threshold).isVisible());
    snapshot (*processor, "ModProcessorOffset");
}

// The refusal is provoked by removing the set lists behind the editor's back. Deleting the copied
// performance then meets the rule that one set list must remain.
TEST_F (FactoryContentThroughTheEditorTest, ARefusedDeleteShowsItsOneAlert)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openWithAlertsRecorded (instrument));

    // A library without a set list.
    Corvane::SoundLibraryBase::RowIdSet setLists;
    ASSERT_TRUE (client().getSoundLibrary()->getIdsMatchingDataTypes ({ SD::DATA_TYPE_SOUND_LIST }, setLists));
    std::vector<std::int64_t> ids;
    // The set holds its ids as ranges whose end is not included: a range from 5 to 8 yields 5, 6
    // and 7. They are spread out because deleteSound() is given single ids.
    for (std::size_t r = 0; r < setLists.getNumRanges(); ++r)
        for (auto id = setLists.getRangeStart (r); id < setLists.getRangeEnd (r); ++id)
            ids.push_back (id);
    ASSERT_TRUE (client().getSoundLibrary()->deleteSound (ids));

    auto& performances = openLibrarian (1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return performances.getListBox().getNumRows() == 3; }));
    ASSERT_NO_FATAL_FAILURE (duplicatePerformance (performances, 0));
    ASSERT_NO_FATAL_FAILURE (chooseFromMenu ("Edit", "Delete"));
    ASSERT_TRUE (librarianIdle());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! alerts.isEmpty(); }));
    // The first alert has already arrived. The pause leaves time for a second one, which the
    // comparison with a list of exactly one entry would then catch.
    runMessageLoopFor (500);
    EXPECT_EQ (alerts, juce::StringArray ("Delete Error: Cannot delete. There must be at least one set list remaining after deletion."))
        << alerts.joinIntoString ("\n");
    // Three factory performances and the copy: the refused delete must have left the copy in
    // place.
    EXPECT_EQ (countOfType (SD::DATA_TYPE_PERFORMANCE), 4);
    // The refusal changed nothing: the history still undoes the duplicate.
    EXPECT_TRUE (context().getLibrarianUndoManager()->canUndo());
    snapshot (*mainComponent().getLibrarianPage(), "RefusedDelete-LibrarianPage");
}
} // namespace CorvaneEditorTest
