// The header's performance selector bound to the instrument program's current performance over
// 127.0.0.1: its arrows driven with xdotool, the selection read back by a second client, the
// modified mark following the performance's undo history, and its right-click menu.
#include "WidgetTestSupport.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Widgets/PerformanceSaveLoadIncDecComponent.h"

#include "API/Client/RemoteObject.h"
#include "Undo/UndoManagerBase.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "TestInstrumentSession.h"

#include <csignal>

using namespace CorvaneEditorTest;
using namespace Corvane::Common;

namespace
{
class RecordingPopupOwner : public DatabasePopupOwner
{
public:
    void showLoadDialog (DatabaseSelectableObject&, DatabaseSearchAndSort&) override { calls.add ("load"); }
    void showSaveDialog (DatabaseSelectableObject&) override { calls.add ("save"); }
    void showRenameDialog (DatabaseSelectableObject&) override { calls.add ("rename"); }
    juce::StringArray calls;
};

class PerformanceSelectorWireTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        ASSERT_FALSE (CorvaneTest::InstrumentProcess::programPath().empty());
        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
        ASSERT_NE (instrument, nullptr);
        reader = connectProductClient (port, "Reader");
        ASSERT_NE (reader, nullptr);

        // Three stored performances, written by the instrument through its own sound library.
        for (const char* name : { "Noon", "Dawn", "Night" })
        {
            auto nameObject = reader->getObject ("|Current Performance|Object|Name");
            ASSERT_NE (nameObject, nullptr);
            nameObject->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
            ASSERT_TRUE (reader->checkpoint (30000));
            rows[name] = reader->getObject ("|Current Performance|Object")->writeToDatabase (0, nullptr);
            ASSERT_GT (rows[name], 0) << name;
        }

        select ("Dawn");
        auto editorClient = connectProductClient (port, "Editor");
        ASSERT_NE (editorClient, nullptr);
        context = std::make_unique<TestInstrumentContext> (std::move (editorClient));
        performance.setContext (context.get());
        performance.rebindObjects (context->getClient()->getObject ("|Current Performance"));
    }

    void TearDown() override
    {
        performance.rebindObjects (nullptr);
        performance.setContext (nullptr);
        context.reset();
        reader.reset();

        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0);
        }

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void select (const char* name)
    {
        auto selectObject = reader->getObject ("|Current Performance|Select");
        ASSERT_NE (selectObject, nullptr);
        selectObject->setValue (Corvane::Value::makeInt64 (rows.at (name)), Corvane::ChangeType::userAction);
        ASSERT_TRUE (reader->checkpoint (30000));
    }

    /** The selected row as the second client reads it. */
    std::int64_t selectedRow()
    {
        reader->checkpoint (30000);
        return reader->getObject ("|Current Performance|Select")->getValue().toInt64();
    }

    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

    void click (juce::Component& component, int button = 1)
    {
        const auto centre = component.getLocalBounds().getCentre();
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (component, centre)));
        ASSERT_TRUE (xdotool ("click " + juce::String (button)));
    }

    CommonLookAndFeel lookAndFeel;
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
    std::unique_ptr<TestInstrumentContext> context;
    PerformanceParameterModel performance { nullptr };
    RecordingPopupOwner owner;
    std::map<std::string, std::int64_t> rows;
};
} // namespace

TEST_F (PerformanceSelectorWireTest, ArrowsStepThroughTheStoredPerformancesAndTheMarkFollowsEdits)
{
    PointerLock pointer;
    PerformanceSaveLoadIncDecComponent selector (owner, performance, juce::Font (17.0f));
    selector.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff333333));
    selector.setSize (400, 30);
    ASSERT_TRUE (showOnDesktop (selector, { 120, 140 }));
    auto& label = selector.getLoadButton();
    ASSERT_TRUE (eventually ([&] { return label.getText() == "Dawn"; })) << label.getText();
    EXPECT_EQ (label.getTooltip(), "Name: Dawn");
    struct : juce::Label::Listener
    {
        void labelTextChanged (juce::Label*) override { ++count; }
        int count = 0;
    } textChanges;
    label.addListener (&textChanges);
    ASSERT_TRUE (eventually ([&] { return ! selector.getModifiedMark().isVisible(); }));
    snapshot (selector, "PerformanceSelector");

    // Name order: Dawn, Night, Noon; no wrap at the end.
    auto& increment = selector.getIncDecComponent().getIncrementButton();
    click (increment);
    EXPECT_TRUE (eventually ([&] { return selectedRow() == rows.at ("Night"); }));
    EXPECT_TRUE (eventually ([&] { return label.getText() == "Night"; })) << label.getText();
    click (increment);
    EXPECT_TRUE (eventually ([&] { return selectedRow() == rows.at ("Noon"); }));
    click (increment);
    runMessageLoopFor (500);
    EXPECT_EQ (selectedRow(), rows.at ("Noon"));
    click (selector.getIncDecComponent().getDecrementButton());
    EXPECT_TRUE (eventually ([&] { return selectedRow() == rows.at ("Night"); }));
    EXPECT_TRUE (eventually ([&] { return label.getText() == "Night"; })) << label.getText();

    // An edit of the current performance shows "*"; saving it hides it.
    auto tempo = context->getClient()->getObject ("|Current Performance|Object|Tempo");
    ASSERT_NE (tempo, nullptr);
    tempo->setValue (Corvane::Value::makeFloat (133.0f), Corvane::ChangeType::userAction);
    EXPECT_TRUE (eventually ([&] { return selector.getModifiedMark().isVisible(); }));
    snapshot (selector, "PerformanceSelectorModified");
    // As the save dialog saves: the stored row, then the performance's history cleared.
    auto stored = context->getClient()->getObject ("|Current Performance|Object");
    EXPECT_EQ (stored->writeToDatabase (rows.at ("Night"), nullptr), rows.at ("Night"));
    ASSERT_NE (stored->getUndoManager(), nullptr);
    stored->getUndoManager()->clearUndoHistory();
    EXPECT_TRUE (eventually ([&] { return ! selector.getModifiedMark().isVisible(); }));

    // Another performance: the mark follows that performance's history.
    select ("Dawn");
    EXPECT_TRUE (eventually ([&] { return label.getText() == "Dawn"; })) << label.getText();
    EXPECT_TRUE (eventually ([&] { return ! selector.getModifiedMark().isVisible(); }));
    tempo = context->getClient()->getObject ("|Current Performance|Object|Tempo");
    tempo->setValue (Corvane::Value::makeFloat (91.0f), Corvane::ChangeType::userAction);
    EXPECT_TRUE (eventually ([&] { return selector.getModifiedMark().isVisible(); }));

    // Unbound, the label is empty and its tooltip keeps the name; the label's listeners never heard a change.
    performance.rebindObjects (nullptr);
    EXPECT_TRUE (eventually ([&] { return label.getText().isEmpty(); })) << label.getText();
    EXPECT_EQ (label.getTooltip(), "Name: ");
    EXPECT_EQ (textChanges.count, 0);
    label.removeListener (&textChanges);
}

TEST_F (PerformanceSelectorWireTest, ARightClickOpensTheMenuAndALeftClickTheLoadDialog)
{
    PointerLock pointer;
    PerformanceSaveLoadIncDecComponent selector (owner, performance, juce::Font (17.0f));
    selector.setSize (400, 30);
    ASSERT_TRUE (showOnDesktop (selector, { 120, 200 }));
    auto& label = selector.getLoadButton();
    ASSERT_TRUE (eventually ([&] { return label.getText() == "Dawn"; })) << label.getText();
    EXPECT_EQ (label.getProperties()["HelpKeyString"].toString(), "Performance Select");
    EXPECT_EQ (selector.getModifiedMark().getProperties()["HelpKeyString"].toString(), "Performance Modified");

    click (label, 3);
    ASSERT_TRUE (eventually ([&] { return label.isMenuOpen(); }));
    juce::Component* menuWindow = nullptr;
    EXPECT_TRUE (eventually ([&]
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &selector && c->isShowing())
                menuWindow = c;
        return menuWindow != nullptr;
    }));
    if (menuWindow != nullptr)
        snapshot (*menuWindow, "PerformanceSelectorMenu");

    ASSERT_TRUE (xdotool ("key Escape"));
    EXPECT_TRUE (eventually ([&] { return ! label.isMenuOpen(); }));
    EXPECT_TRUE (owner.calls.isEmpty()) << owner.calls.joinIntoString (",");

    click (label);
    EXPECT_TRUE (eventually ([&] { return owner.calls.contains ("load"); }));
    click (*selector.getSaveButton());
    EXPECT_TRUE (eventually ([&] { return owner.calls.contains ("save"); }));

    // The strip's looks: hovered, then disabled.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (label, label.getLocalBounds().getCentre())));
    runMessageLoopFor (50);
    const auto hovered = snapshot (selector, "PerformanceSelectorHover");
    selector.setEnabled (false);
    const auto disabled = snapshot (selector, "PerformanceSelectorDisabled");
    EXPECT_FALSE (samePixels (hovered, disabled));
}
