// A randomize from the header's button undone through the Edit menu, against the test instrument:
// a second client compares every undoable value with a snapshot taken before, and the edit made
// before the randomize stays in the history.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"
#include "UndoableValues.h"

#include "common/Modulation/PluginRandomizeDialog.h"

#include "Undo/UndoManagerBase.h"

namespace CorvaneEditorTest
{
namespace
{
const std::string performancePath = "|Current Performance|Object";

class RandomizeThroughTheEditorTest : public EditorAgainstTestInstrumentTest
{
protected:
    /** The performance's undo history as the editor's Edit menu reads it. */
    Corvane::UndoManagerBase& editorUndo()
    {
        auto performance = client().getObject (performancePath);
        EXPECT_NE (performance, nullptr);
        return *performance->getUndoManager();
    }

    /** The Edit menu's first item (its undo) as the window's menu bar would show it now. */
    juce::PopupMenu::Item editMenuUndoItem()
    {
        const auto menu = application->getMenuForIndex (1, "Edit");
        juce::PopupMenu::MenuItemIterator items (menu);
        return items.next() ? items.getItem() : juce::PopupMenu::Item();
    }

    /** The header's randomize button, the scope chosen in the dialog, "Randomize", and the dialog
        closed again once the instrument answered. */
    void randomize (const juce::String& scope)
    {
        ASSERT_TRUE (clickOn (mainComponent().getHeader().getRandomizeButton()));
        auto* dialog = dynamic_cast<Corvane::Common::PluginRandomizeDialog*> (mainComponent().getRandomizeDialog());
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog->isShowing(); }));

        auto& scopes = dialog->getScopeCombo();
        ASSERT_TRUE (clickOn (scopes));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenMenuItem (scope) != nullptr; })) << scope;
        ASSERT_TRUE (clickOn (*findOpenMenuItem (scope)));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return scopes.getText() == scope; })) << scopes.getText();

        auto& button = dialog->getRandomizeButton();
        ASSERT_TRUE (clickOn (button));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return button.getButtonText() == "Randomize" && button.isEnabled(); }, 60000));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return editorUndo().getUndoDescription() == "Randomize"; }))
            << editorUndo().getUndoDescription();

        if (auto* close = dialog->getCloseButton())
            ASSERT_TRUE (clickOn (*close));
        else
            ASSERT_TRUE (xdotool ("key Escape"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog->isShowing(); }));
    }
};
} // namespace

TEST_F (RandomizeThroughTheEditorTest, OneEditorUndoRestoresEveryValueAndKeepsTheEditBeforeIt)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));

    const auto untouched = readUndoableValues (*reader, performancePath);
    ASSERT_GT (untouched.size(), 500u);
    ASSERT_NO_FATAL_FAILURE (editCutoff());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editorUndo().getUndoDescription().rfind ("Value Change: ", 0) == 0; }));
    const auto editName = juce::String (editorUndo().getUndoDescription());
    UndoableValues edited;
    // The drag's last writes may still be on their way.
    runMessageLoopUntil ([&] { return ! differences (untouched, edited = readUndoableValues (*reader, performancePath)).empty(); });
    ASSERT_EQ (differences (untouched, edited).size(), 1u) << differences (untouched, edited).size();

    for (const auto* scope : { "Performance", "Layer A" })
    {
        SCOPED_TRACE (scope);
        ASSERT_NO_FATAL_FAILURE (randomize (scope));
        const auto randomized = readUndoableValues (*reader, performancePath);
        EXPECT_GT (differences (edited, randomized).size(), 50u);
        EXPECT_EQ (editMenuUndoItem().text, "Editor Undo: Randomize");

        ASSERT_NO_FATAL_FAILURE (chooseFromMenu ("Edit", "Editor Undo: Randomize"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return editorUndo().getUndoDescription() == editName.toStdString(); }))
            << editorUndo().getUndoDescription();
        runMessageLoopUntil ([&] { return differences (edited, readUndoableValues (*reader, performancePath)).empty(); });
        const auto notRestored = differences (edited, readUndoableValues (*reader, performancePath));
        ASSERT_TRUE (notRestored.empty()) << notRestored.size() << " values not restored, the first: " << notRestored.front();
    }

    // The edit before both randomizes is still there to undo.
    const auto undoEdit = editMenuUndoItem();
    EXPECT_EQ (undoEdit.text, "Editor Undo: " + editName);
    EXPECT_TRUE (undoEdit.isEnabled);
    ASSERT_NO_FATAL_FAILURE (chooseFromMenu ("Edit", "Editor Undo: " + editName));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return differences (untouched, readUndoableValues (*reader, performancePath)).empty(); }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! headerMarked(); }));
    snapshot (mainComponent(), "EditorAfterRandomizeUndone");
}
} // namespace CorvaneEditorTest
