// The editor's dialogs used from the keyboard against the test instrument: a filled name field
// reached by Tab or a click takes what is typed in place of its text, the focused control is
// marked, and the randomize dialog's "Randomize" answers Return and Space.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"

#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Librarian/DatabaseSaveDialog.h"
#include "common/Modulation/PluginRandomizeDialog.h"
#include "common/Panels/ProgramComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/DatabaseSaveButton.h"

#include <algorithm>

namespace CorvaneEditorTest
{
namespace
{
using DialogKeyboardThroughTheEditorTest = EditorAgainstTestInstrumentTest;

/** Whether the focus mark frames control: its colour just above the middle of the control's top
    edge, in a snapshot of the control's parent (a field may fill its parent's width). */
bool showsFocusMark (juce::Component& control, const juce::String& snapshotName)
{
    auto* parent = control.getParentComponent();
    if (parent == nullptr)
        return false;
    const auto image = snapshot (*parent, snapshotName);
    const auto at = control.getBounds().getTopLeft() + juce::Point<int> (control.getWidth() / 2, -1);
    return image.getPixelAt (at.x, at.y) == Corvane::Common::CommonLookAndFeel::getLightAccent();
}

int randomizeCalls (const CorvaneTest::TestInstrumentFixture& instrument)
{
    const auto calls = instrument.readProductServiceCalls();
    return (int) std::count_if (calls.begin(), calls.end(), [] (const auto& call) { return call.method == "Randomize"; });
}
} // namespace

TEST_F (DialogKeyboardThroughTheEditorTest, AFilledNameFieldReachedByTabOrAClickTakesTheTypedTextInPlaceOfItsOwn)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    auto& selector = layerA().getProgramPanel().getProgramSelector();
    auto& dialog = *mainComponent().getSaveDialog();
    auto& metadata = dialog.getMetadata();
    auto& name = *metadata.nameEditor;

    ASSERT_NE (selector.getSaveButton(), nullptr);
    ASSERT_TRUE (clickOn (*selector.getSaveButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing(); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return name.getText().isNotEmpty(); }));

    // A click into the filled name: what is typed replaces it.
    ASSERT_TRUE (clickOn (*metadata.authorEditor));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return metadata.authorEditor->hasKeyboardFocus (false); }));
    ASSERT_TRUE (clickOn (name));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return name.hasKeyboardFocus (false); }));
    ASSERT_TRUE (typeWords ("Tour Pad"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return name.getText() == "Tour Pad"; })) << name.getText();

    // Tab away and back into it: the same.
    ASSERT_TRUE (xdotool ("key Tab"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! name.hasKeyboardFocus (false); }));
    ASSERT_TRUE (xdotool ("key shift+Tab"));
    runMessageLoopUntil ([&] { return name.hasKeyboardFocus (false); });
    ASSERT_TRUE (name.hasKeyboardFocus (false));
    EXPECT_EQ (name.getHighlightedText(), "Tour Pad");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return showsFocusMark (name, "SaveDialogNameFocused"); })) << "no focus mark around the name";
    ASSERT_TRUE (typeWords ("Tour Lead"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return name.getText() == "Tour Lead"; })) << name.getText();

    ASSERT_TRUE (xdotool ("key Escape"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
}

TEST_F (DialogKeyboardThroughTheEditorTest, ReturnAndSpaceInTheRandomizeDialogRandomize)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));

    ASSERT_TRUE (clickOn (mainComponent().getHeader().getRandomizeButton()));
    auto* dialog = dynamic_cast<Corvane::Common::PluginRandomizeDialog*> (mainComponent().getRandomizeDialog());
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog->isShowing(); }));
    auto& button = dialog->getRandomizeButton();
    const auto idle = [&] { return button.getButtonText() == "Randomize" && button.isEnabled(); };

    // Return on the dialog as it opens.
    ASSERT_EQ (randomizeCalls (instrument), 0);
    ASSERT_TRUE (xdotool ("key Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return randomizeCalls (instrument) == 1; }, 60000)) << randomizeCalls (instrument);
    ASSERT_TRUE (runMessageLoopUntil (idle, 60000));

    // A scope chosen with the mouse leaves the focus on its box: Space there randomizes too, and
    // the box carries the focus mark.
    auto& scopes = dialog->getScopeCombo();
    ASSERT_TRUE (clickOn (scopes));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenMenuItem ("Layer A") != nullptr; }));
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("Layer A")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return scopes.getText() == "Layer A" && findOpenMenuItem ("Layer A") == nullptr; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return scopes.hasKeyboardFocus (false); }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return showsFocusMark (scopes, "RandomizeDialogScopeFocused"); })) << "no focus mark around the scope";
    ASSERT_TRUE (xdotool ("key space"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return randomizeCalls (instrument) == 2; }, 60000)) << randomizeCalls (instrument);
    ASSERT_TRUE (runMessageLoopUntil (idle, 60000));
    EXPECT_EQ (findOpenMenuItem ("Layer A"), nullptr) << "Space randomizes rather than opening the menu";

    ASSERT_TRUE (xdotool ("key Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return randomizeCalls (instrument) == 3; }, 60000)) << randomizeCalls (instrument);
    ASSERT_TRUE (runMessageLoopUntil (idle, 60000));
    snapshot (*dialog, "RandomizeDialogAfterKeys");
    dialog->closeDialog (0);
}
} // namespace CorvaneEditorTest
