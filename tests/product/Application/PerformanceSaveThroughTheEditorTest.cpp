// The performance's save window as a musician works it, against the test instrument with real
// keys: Ctrl+S and Ctrl+Shift+S open it ready for typing.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"

#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Librarian/SaveToDatabaseComponent.h"

namespace CorvaneEditorTest
{
namespace
{
using PerformanceSaveThroughTheEditorTest = EditorAgainstTestInstrumentTest;
} // namespace

TEST_F (PerformanceSaveThroughTheEditorTest, TheSaveWindowTakesTheNameTypedAtOnce)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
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
        EXPECT_TRUE (name.hasKeyboardFocus (false));
        snapshot (*window, juce::String ("PerformanceSaveWindowTyped_") + (c.keys == cases[0].keys ? "Save" : "SaveAsNew"));

        ASSERT_TRUE (xdotool ("key Escape"));
        if (! runMessageLoopUntil ([&] { return openDialogContent<Corvane::Common::SaveToDatabaseComponent>() == nullptr; }, 3000))
            window->exitModalState (0);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return openDialogContent<Corvane::Common::SaveToDatabaseComponent>() == nullptr; }));
    }
    EXPECT_EQ (textOnInstrument ("|Current Performance|Object|Name"), "Stage Pad") << "Escape stores nothing";
}
} // namespace CorvaneEditorTest
