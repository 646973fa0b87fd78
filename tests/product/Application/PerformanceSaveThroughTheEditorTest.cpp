// The performance's save window as a musician works it, against the test instrument with real
// keys: Ctrl+S and Ctrl+Shift+S open it ready for typing, and a save that the instrument refuses
// because the stored performance was deleted says so.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"

#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Librarian/SaveToDatabaseComponent.h"

#include "Library/SoundLibraryBase.h"

namespace CorvaneEditorTest
{
namespace
{
using PerformanceSaveThroughTheEditorTest = EditorAgainstTestInstrumentTest;

// Returns the first alert that is on screen, or null, so callers can poll it while the message
// loop runs. An alert that exists but is not showing is passed over.
juce::AlertWindow* findShownAlert()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)); window != nullptr && window->isShowing())
            return window;
    return nullptr;
}
} // namespace

// Runs the same steps for both shortcuts, which differ in the window title. The name field starts
// with the stored name, and the typed name must replace it: a result such as "Stage PadTour Pad"
// would mean that the old text was not selected when the window opened.
TEST_F (PerformanceSaveThroughTheEditorTest, TheSaveWindowTakesTheNameTypedAtOnce)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    // A row of 0 means that nothing was stored. The header must then show the name before a
    // shortcut is pressed, as the save window is expected to start from it.
    ASSERT_NE (storeByReader ("Stage Pad"), 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return headerName() == "Stage Pad"; })) << headerName();

    const struct
    {
        const char* keys;
        const char* title;
        const char* typed;
    } cases[] = { { "ctrl+s", "Save Performance", "Tour Pad" }, { "ctrl+shift+s", "Save As New Performance", "Tour Lead" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keys);
        // The key press names no window and goes to the one with the focus, so the click first
        // puts the editor in front. The second pass needs this too, after its predecessor's dialog
        // has closed.
        ASSERT_TRUE (clickOn (mainComponent().getHeader().getEditorButton()));
        ASSERT_TRUE (xdotool (juce::String ("key ") + c.keys));
        Corvane::Common::SaveToDatabaseComponent* content = nullptr;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return (content = openDialogContent<Corvane::Common::SaveToDatabaseComponent>()) != nullptr; }));
        auto* window = content->getTopLevelComponent();
        EXPECT_EQ (window->getName(), c.title);
        auto& name = *content->getMetadata().nameEditor;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return name.getText() == "Stage Pad"; })) << name.getText();

        // The musician types as the window appears, with no click into it.
        runMessageLoopFor (300);
        ASSERT_TRUE (typeWords (c.typed));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return name.getText() == c.typed; }, 3000)) << name.getText();
        // The argument false asks for the focus on the field itself, not on a child of it.
        EXPECT_TRUE (name.hasKeyboardFocus (false));
        // Compares pointers, not text. This works because c refers to the array's own element, so
        // the first case holds the very same pointer.
        snapshot (*window, juce::String ("PerformanceSaveWindowTyped_") + (c.keys == cases[0].keys ? "Save" : "SaveAsNew"));

        ASSERT_TRUE (xdotool ("key Escape"));
        // If Escape has not closed the window within the wait, it is closed from code, so that no
        // modal window is left to take the next pass's keys.
        if (! runMessageLoopUntil ([&] { return openDialogContent<Corvane::Common::SaveToDatabaseComponent>() == nullptr; }, 3000))
            window->exitModalState (0);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return openDialogContent<Corvane::Common::SaveToDatabaseComponent>() == nullptr; }));
    }
    EXPECT_EQ (textOnInstrument ("|Current Performance|Object|Name"), "Stage Pad") << "Escape stores nothing";
}

// The second client removes the row behind the editor's back while the editor still shows the
// performance. The editor's plain save then aims at a row that no longer exists, and the test
// follows the refusal up to the alert's text.
TEST_F (PerformanceSaveThroughTheEditorTest, ASaveOverADeletedPerformanceSaysThatItWasDeleted)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    // The row is kept because it is needed twice: to delete the performance and, at the end, to
    // look for it again.
    const auto row = storeByReader ("Stage Pad");
    ASSERT_NE (row, 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return headerName() == "Stage Pad"; })) << headerName();

    // The other editor deletes the performance that plays.
    ASSERT_TRUE (reader->getSoundLibrary()->deleteSound (std::vector<std::int64_t> { row }));
    // The deletion has to be through before the save is clicked, or the save could still find its
    // row and succeed.
    ASSERT_TRUE (reader->checkpoint (30000));

    ASSERT_TRUE (clickOn (mainComponent().getHeader().getEditorButton()));
    ASSERT_TRUE (xdotool ("key ctrl+s"));
    Corvane::Common::SaveToDatabaseComponent* content = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (content = openDialogContent<Corvane::Common::SaveToDatabaseComponent>()) != nullptr; }));
    ASSERT_TRUE (clickOn (content->getSaveButton()));

    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (alert = findShownAlert()) != nullptr; }));
    EXPECT_EQ (alert->getName(), "Save Error");
    const auto text = alert->getDescription();
    // Looks for three fragments instead of the whole message, so the wording between them may
    // change.
    EXPECT_TRUE (text.contains ("no longer in the instrument's library") && text.contains ("deleted") && text.contains ("Save it as new"))
        << text;
    keepSnapshot (alert->createComponentSnapshot (alert->getLocalBounds()), "SaveErrorOfADeletedPerformance");
    // Ends the alert's modal state after the snapshot, since the picture needs the alert still
    // open.
    alert->exitModalState (0);

    // Nothing was stored under the deleted row's place.
    Corvane::SoundLibraryBase::Record record;
    // A false result means that the row is still absent, so the refused save did not bring it
    // back.
    EXPECT_FALSE (reader->getSoundLibrary()->readRecord (row, record));
}
} // namespace CorvaneEditorTest
