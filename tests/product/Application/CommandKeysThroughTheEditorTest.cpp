// Command keys pressed while a text field has the keyboard focus, against the test instrument
// with real keys: Ctrl+1 carries the character "1", which no field types; the key reaches its
// command instead, on either page.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"

#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Librarian/DatabaseSaveDialog.h"
#include "common/Librarian/DatabaseSearchComponent.h"
#include "common/Librarian/LibrarianFiltersComponent.h"
#include "common/Panels/ProgramComponent.h"
#include "common/Widgets/DatabaseSaveButton.h"

#include "Library/SoundLibraryBase.h"

#include "Database/SoundDatabaseRecord.pb.h"

namespace CorvaneEditorTest
{
namespace
{
using CommandKeysThroughTheEditorTest = EditorAgainstTestInstrumentTest;
} // namespace

TEST_F (CommandKeysThroughTheEditorTest, CtrlOneInATextFieldTypesNothingAndShowsTheLibrarianPage)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    // A fatal assertion inside a helper only returns from that helper; the wrapper ends the test
    // too, so nothing below runs without an open page.
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));

    // One stored performance, "Lead Copy".
    const auto row = storeByReader ("Lead Copy");
    ASSERT_NE (row, 0);
    const auto storedName = [&]
    {
        ZubiProtocolMessage::SoundDatabase::Record record;
        return reader->getSoundLibrary()->readRecord (row, record) ? juce::String (record.info().name()) : juce::String ("<none>");
    };

    auto& list = openLibrarian (1);
    auto& page = *mainComponent().getLibrarianPage();
    // The list fills while the message loop runs, so row 0 can be clicked only once the one stored
    // record has arrived.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() == 1; }));
    ASSERT_TRUE (clickRow (list, 0));
    auto& name = *page.getInspectorSide().getInspector().nameEditor;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return name.getText() == "Lead Copy"; }));
    auto& search = page.getFiltersSide().getSearchBox().getEditor();

    const struct
    {
        const char* field;
        // A function, not a reference, because the save dialog's field is reached only after its
        // case has switched page and opened the dialog. The lambdas name their return type, since
        // a deduced one would drop the reference and ask for a copy of the editor.
        std::function<juce::TextEditor&()> focus;
        juce::String text; // what the field holds before and after the key
    } cases[] = {
        { "the inspector's Name field on the LIBRARIAN page", [&]() -> juce::TextEditor& { return name; }, "Lead Copy" },
        { "the search box on the LIBRARIAN page",
          [&]() -> juce::TextEditor&
          {
              // EXPECT here and in the next case, because ASSERT expands to a plain return, which
              // a lambda returning a reference cannot have.
              EXPECT_TRUE (clickOn (search) && typeWords ("Lead"));
              return search;
          },
          "Lead" },
        { "the program save dialog's Name field on the EDITOR page",
          [&]() -> juce::TextEditor&
          {
              EXPECT_TRUE (clickOn (mainComponent().getHeader().getEditorButton()));
              EXPECT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getMode() == 1; }));
              auto* save = layerA().getProgramPanel().getProgramSelector().getSaveButton();
              EXPECT_TRUE (save != nullptr && clickOn (*save));
              auto& dialog = *mainComponent().getSaveDialog();
              EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing(); }));
              EXPECT_TRUE (replaceText (*dialog.getMetadata().nameEditor, "Night Lead"));
              return *dialog.getMetadata().nameEditor;
          },
          "Night Lead" },
    };

    // The order matters: the first two cases need the LIBRARIAN page that is already open, and the
    // last one leaves it for the EDITOR page. There the mode goes from 1 to 0, so that case shows
    // the key changing the page, while the first two show it leaving text and page alone.
    for (const auto& c : cases)
    {
        auto& field = c.focus();
        ASSERT_TRUE (clickOn (field)) << c.field;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return field.hasKeyboardFocus (false); })) << c.field;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return field.getText() == c.text; })) << c.field << ": " << field.getText();
        // Taken before the key, so that a search started by a stray character would show as a
        // changed count: "Lead" occurs in "Lead Copy", "Lead1" does not.
        const auto rows = list.getListBox().getNumRows();

        ASSERT_TRUE (xdotool ("key ctrl+1")) << c.field;
        runMessageLoopFor (800); // longer than the search box waits before it searches
        EXPECT_EQ (field.getText(), c.text) << c.field;
        EXPECT_EQ (mainComponent().getMode(), 0) << c.field << ": Ctrl+1 shows the LIBRARIAN page";
        EXPECT_EQ (list.getListBox().getNumRows(), rows) << c.field;

        // Return in the Name field gives the editor the chance to commit its text, so the stored
        // record is checked as well as the text on screen. The click first puts the focus back in
        // the field, wherever the key left it.
        if (&field == &name)
        {
            ASSERT_TRUE (clickOn (name));
            ASSERT_TRUE (xdotool ("key Return"));
            runMessageLoopFor (500);
            EXPECT_EQ (storedName(), "Lead Copy");
        }
    }
    snapshot (page, "CommandKeysLibrarianPage");
    // The last case opens the dialog and never confirms it, so it may still be showing here.
    if (auto* dialog = mainComponent().getSaveDialog(); dialog != nullptr && dialog->isShowing())
    {
        ASSERT_TRUE (xdotool ("key Escape"));
    }
}
} // namespace CorvaneEditorTest
