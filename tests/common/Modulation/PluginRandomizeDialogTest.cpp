// The randomize dialog against the test instrument: real clicks pick a scope and randomize it,
// another client reads the new values and their one undo step, and the requests the instrument
// received carry the dialog's settings.

#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "common/Modulation/PluginRandomizeDialog.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include "API/Client/RemoteObject.h"
#include "Parameter/ParameterDescriptor.h"
#include "Undo/UndoManagerBase.h"

#include "Products/Common/MainLib/CommonProductMessages.pb.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::PluginRandomizeDialog;
using Request = ZubiProtocolMessage::CommonProduct::RandomizeRequest;

/** A dialog with a scope menu as a product fills it: item id = scope code + 1. */
class ScopedRandomizeDialog : public PluginRandomizeDialog
{
public:
    explicit ScopedRandomizeDialog (Corvane::Common::ApplicationContext* context)
        : PluginRandomizeDialog (context, "Randomize", juce::Font (15.0f), juce::Justification::centred)
    {
        // Every item id is one above its scope code, because a JUCE combo box keeps id 0 for no
        // selection. Layer A has id 14 and so code 13, which isLayerScope accepts.
        auto& scopes = getScopeCombo();
        scopes.addItem ("Performance", 1);
        scopes.addItem ("Layer A", 14);
        scopes.addItem ("Program Selection", 2);
        scopes.addItem ("Perf Mod Knobs", 4);
        scopes.addItem ("Arpeggiator", 5);
        scopes.addItem ("All Program Effects", 6);
        scopes.addItem ("Pre FX", 7);
        scopes.addItem ("Reverb", 10);
        scopes.addItem ("Filter", 11);
        // The synchronous notification updates the dialog's rows before the constructor returns.
        // The base class is complete by now, so a call to isLayerScope reaches the override in
        // this class.
        scopes.setSelectedId (1, juce::sendNotificationSync);
    }

    bool isLayerScope (int scopeCode) override { return scopeCode >= 13 && scopeCode <= 16; }
};

const std::string macros = "|Current Performance|Object|Macro Modifiers";

// Fixture with two clients on one instrument: the dialog works through the first and the tests
// look at the result through the second. What the second sees must therefore have come from the
// instrument.
class PluginRandomizeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed start prints what the instrument wrote, which is the only hint to the cause
        // from another process.
        ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
        auto editorClient = connectProductClient (instrument.getPort(), "Editor");
        reader = connectProductClient (instrument.getPort(), "Reader");
        ASSERT_NE (editorClient, nullptr);
        ASSERT_NE (reader, nullptr);
        // The context takes over the editor's client, so destroying the context also ends that
        // client; the reader stays separate.
        context = std::make_unique<TestInstrumentContext> (std::move (editorClient));
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        dialog = std::make_unique<ScopedRandomizeDialog> (context.get());
        dialog->setSize (400, 320);
    }

    void TearDown() override
    {
        // The dialog goes before the context it works with, and the default look and feel is
        // cleared before the member it points to is destroyed.
        dialog.reset();
        context.reset();
        reader.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // A fatal assertion leaves only the helper it is in. Callers wrap this in
    // ASSERT_NO_FATAL_FAILURE so that a missed click ends the test too.
    void click (juce::Component& target)
    {
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (target, target.getLocalBounds().getCentre())));
        ASSERT_TRUE (xdotool ("click 1"));
    }

    /** The randomize requests the instrument received, oldest first. */
    std::vector<Request> randomizeRequests()
    {
        // Reads the instrument's record of received calls, skips the other methods and parses each
        // request from protobuf's text format. A request that cannot be parsed fails the test but
        // is still added, so the count stays true.
        std::vector<Request> requests;
        for (const auto& call : instrument.readProductServiceCalls())
        {
            if (call.method != "Randomize")
                continue;
            Request request;
            EXPECT_TRUE (google::protobuf::TextFormat::ParseFromString (call.request, &request)) << call.request;
            requests.push_back (request);
        }
        return requests;
    }

    /** Waits until the button is back after a job, which it must have left busy. */
    void waitForIdle()
    {
        ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog->getRandomizeButton().isEnabled(); }));
        EXPECT_EQ (dialog->getRandomizeButton().getButtonText(), "Randomize");
    }

    CorvaneTest::TestInstrumentFixture instrument;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
    std::unique_ptr<TestInstrumentContext> context;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    std::unique_ptr<ScopedRandomizeDialog> dialog;
};
} // namespace

TEST_F (PluginRandomizeDialogTest, RealClicksRandomizeThePerformanceKnobsAsOneUndoStepThatAnotherClientReads)
{
    // The reader holds the knobs' values before, as a second editor would.
    std::vector<Corvane::ObjectReference<Corvane::RemoteObject>> knobs;
    auto list = reader->getObject (macros);
    ASSERT_NE (list, nullptr);
    // Each list entry holds its number under "Value". Entries without such an object are skipped,
    // so the vector has only usable knobs.
    for (int i = 0; i < list->getNumChildren(); ++i)
        if (auto knob = reader->getObject (macros + "|" + std::to_string (i) + "|Value"))
            knobs.push_back (knob);
    // Also guards the call to front() below, which needs at least one knob.
    ASSERT_GE (knobs.size(), 8u);
    std::vector<std::int64_t> before;
    for (auto& knob : knobs)
        before.push_back (knob->getValue().toInt64());
    // The undo manager is reached through the reader's object, so the description and the undo
    // below are checked from the other client's side.
    auto* undo = knobs.front()->getUndoManager();
    ASSERT_NE (undo, nullptr);

    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (*dialog, { 60, 60 }));

    // The scope menu by a real click, then its item.
    ASSERT_NO_FATAL_FAILURE (click (dialog->getScopeCombo()));
    // The menu opens after the click has been handled, so the item can be looked up only once it
    // exists.
    ASSERT_TRUE (runMessageLoopUntil ([] { return findOpenMenuItem ("Perf Mod Knobs") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE (click (*findOpenMenuItem ("Perf Mod Knobs")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog->getScopeCombo().getSelectedId() == 4; }));

    // The performance knobs take the mod-knob scale alone: no effect enables, no layer.
    EXPECT_TRUE (dialog->getModKnobEdit().isVisible());
    EXPECT_FALSE (dialog->getFxModEdit().isVisible());
    EXPECT_FALSE (dialog->getFxEditEdit().isVisible());
    EXPECT_FALSE (dialog->getFxEnablesButton().isVisible());
    EXPECT_FALSE (dialog->getLayerCombo().isVisible());
    // Gives pending layout and repaint messages time to run before the picture is taken.
    runMessageLoopFor (50);
    snapshot (*dialog, "randomize-dialog-perf-mod-knobs");

    // Taken before the click, so the measured time cannot come out shorter than the time the
    // button was really busy.
    const auto clicked = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE (click (dialog->getRandomizeButton()));
    EXPECT_FALSE (dialog->getRandomizeButton().isEnabled());
    EXPECT_EQ (dialog->getRandomizeButton().getButtonText(), "Randomizing...");
    snapshot (*dialog, "randomize-dialog-busy");
    ASSERT_NO_FATAL_FAILURE (waitForIdle());
    // The dialog stays busy for at least a second even when the answer is immediate, so the user
    // can see that something happened.
    EXPECT_GE (std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds (1000)) << "the instrument answers at once";

    // New values, each in its range, as one undo step "Randomize".
    ASSERT_TRUE (runMessageLoopUntil ([&] { return undo->getUndoDescription() == "Randomize"; })) << undo->getUndoDescription();
    ASSERT_TRUE (reader->checkpoint (30000));
    int changed = 0;
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        const auto value = knobs[i]->getValue().toInt64();
        auto* descriptor = knobs[i]->getParameterDescriptor();
        ASSERT_NE (descriptor, nullptr);
        EXPECT_GE (value, descriptor->getMinInt()) << i;
        EXPECT_LE (value, descriptor->getMaxInt()) << i;
        // A random value may equal the old one, so a single unchanged knob is no error; only all
        // of them unchanged would be.
        changed += value != before[i] ? 1 : 0;
    }
    EXPECT_GT (changed, 0);

    // Exactly one undo is made. Every knob must return to its old value, which would fail if the
    // knobs had been recorded as separate steps.
    ASSERT_TRUE (undo->undo());
    ASSERT_TRUE (reader->checkpoint (30000));
    for (std::size_t i = 0; i < knobs.size(); ++i)
        EXPECT_TRUE (runMessageLoopUntil ([&] { return knobs[i]->getValue().toInt64() == before[i]; })) << "one undo restores knob " << i;

    const auto requests = randomizeRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].scope(), Request::SCOPE_PERFORMANCE_MOD_KNOBS);
    // The field is named a percentage but carries a fraction: 0.25 stands for 25 percent.
    EXPECT_FLOAT_EQ (requests[0].fx_mod_knob_values_scale_percent(), 0.25f);
}

TEST_F (PluginRandomizeDialogTest, ThePerformanceGoesWithTheDefaultSettingsAndReverbAsThePerformanceReverb)
{
    // The item id decides both the scope and its index: reverb and pre FX are both sent as
    // SCOPE_EFFECT, with index 3 for the reverb and 0 for pre FX.
    const struct
    {
        int scopeId;
        Request::Scope scope;
        int scopeIndex;
    } cases[] = { { 1, Request::SCOPE_PERFORMANCE, 0 }, { 10, Request::SCOPE_EFFECT, 3 }, { 7, Request::SCOPE_EFFECT, 0 } };

    for (const auto& c : cases)
    {
        dialog->getScopeCombo().setSelectedId (c.scopeId, juce::sendNotificationSync);
        dialog->getRandomizeButton().triggerClick();
        // triggerClick only posts the click, so the button is still enabled at first. Without
        // waiting for it to go busy, waitForIdle would return at once and the next case would
        // start too early.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog->getRandomizeButton().isEnabled(); }));
        ASSERT_NO_FATAL_FAILURE (waitForIdle());
    }

    const auto requests = randomizeRequests();
    // One request for each case and in the same order, which is what lets the loop below pair them
    // by index.
    ASSERT_EQ (requests.size(), std::size (cases));
    for (std::size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ (requests[i].scope(), cases[i].scope) << cases[i].scopeId;
        EXPECT_EQ (requests[i].scope_index(), cases[i].scopeIndex) << cases[i].scopeId;
        EXPECT_EQ (requests[i].layer_index(), 0);
    }

    // The defaults as fractions: knob 0.25, intensity 0.25, effect enables on, speed 0.1.
    EXPECT_FLOAT_EQ (requests[0].fx_mod_knob_values_scale_percent(), 0.25f);
    EXPECT_FLOAT_EQ (requests[0].modulation_intensities_scale_percent(), 0.25f);
    EXPECT_TRUE (requests[0].randomize_fx_enables());
    EXPECT_FLOAT_EQ (requests[0].speed_scale_percent(), 0.1f);
}

TEST_F (PluginRandomizeDialogTest, EachScopeShowsTheRowsItUses)
{
    // The flags stand in the order of the checks below, one for each row that the scope may show
    // or hide.
    const struct
    {
        int scopeId;
        bool fxMod, modKnob, fxEdit, intensities, fxEnables, layer;
    } cases[] = {
        { 1, true, false, false, true, true, false },   // the whole performance
        { 14, true, false, false, true, true, false },  // a whole layer
        { 4, false, true, false, false, false, false }, // the performance knobs
        { 5, false, false, false, false, false, true }, // the arpeggiator of a layer
        { 6, false, false, true, false, true, false },  // all effects
        { 10, false, false, true, false, false, false }, // the reverb
        { 11, false, false, false, true, false, true }, // a layer's filter shows the intensities too
    };

    for (const auto& c : cases)
    {
        // The notification is synchronous, so the rows have changed by the next line and no
        // message loop is needed.
        dialog->getScopeCombo().setSelectedId (c.scopeId, juce::sendNotificationSync);
        EXPECT_EQ (dialog->getFxModEdit().isVisible(), c.fxMod) << c.scopeId;
        EXPECT_EQ (dialog->getModKnobEdit().isVisible(), c.modKnob) << c.scopeId;
        EXPECT_EQ (dialog->getFxEditEdit().isVisible(), c.fxEdit) << c.scopeId;
        EXPECT_EQ (dialog->getIntensitiesEdit().isVisible(), c.intensities) << c.scopeId;
        EXPECT_EQ (dialog->getFxEnablesButton().isVisible(), c.fxEnables) << c.scopeId;
        EXPECT_EQ (dialog->getLayerCombo().isVisible(), c.layer) << c.scopeId;
    }

    dialog->getScopeCombo().setSelectedId (1, juce::sendNotificationSync);
    snapshot (*dialog, "randomize-dialog-performance");

    // The box is laid out inside 270 x 230 with the button along the content's bottom.
    dialog->getScopeCombo().setSelectedId (11, juce::sendNotificationSync);
    // Scope 11 is chosen because it shows the layer combo as well, so both combos have their place
    // in the layout.
    const auto box = dialog->getBoxBounds();
    EXPECT_EQ (box.getWidth(), 270);
    EXPECT_EQ (box.getHeight(), 230);
    // With margins of 16 the content is 270 - 32 = 238 wide. The combos are aligned to its right
    // edge, so this one starts at 16 + 238 - 174 = 80 from the box's left.
    EXPECT_EQ (dialog->getScopeCombo().getBounds(), juce::Rectangle<int> (box.getX() + 16 + 238 - 174, box.getY() + 44, 174, 24));
    // The second row is 32 lower: a combo height of 24 and a gap of 8. Two such rows put the free
    // area at 44 + 64.
    EXPECT_EQ (dialog->getLayerCombo().getBounds(), juce::Rectangle<int> (box.getX() + 16 + 238 - 76, box.getY() + 44 + 32, 76, 24));
    EXPECT_EQ (dialog->getFreeArea().getY(), box.getY() + 44 + 64);
    EXPECT_EQ (dialog->getRandomizeButton().getBounds(), juce::Rectangle<int> (box.getX() + 16, box.getBottom() - 16 - 28, 238, 28));
}

TEST_F (PluginRandomizeDialogTest, ADialogDeletedWhileItsJobRunsWaitsForTheCallAndIsLeftAlone)
{
    dialog->getScopeCombo().setSelectedId (4, juce::sendNotificationSync);
    dialog->getRandomizeButton().triggerClick();
    // Waiting for the busy text makes sure that the job has begun; otherwise the deletion would
    // meet an idle dialog.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog->getRandomizeButton().getButtonText() == "Randomizing..."; }));

    // The one-second wait is cut short; only the call itself can hold the deletion up.
    const auto deleting = std::chrono::steady_clock::now();
    dialog.reset();
    // The bound is wide because the destructor may have to wait for a call in progress; it is
    // there to catch a wait that does not end.
    EXPECT_LT (std::chrono::steady_clock::now() - deleting, std::chrono::milliseconds (30000));
    // The client the job used goes right after, as when the application quits.
    context.reset();
    // Runs the message loop with dialog and client both gone, so a message the job left for them
    // would be delivered now and show up as a crash.
    runMessageLoopFor (100);
    // The deletion may come before or after the request is sent, so none or one is right, but a
    // second is not.
    EXPECT_LE (randomizeRequests().size(), 1u);
}

TEST_F (PluginRandomizeDialogTest, WithoutAnInstrumentTheButtonComesBackAfterASecondAndNothingIsSent)
{
    // A null context means a dialog without an instrument. The fixture's own instrument still runs
    // and records, which is what the last check reads.
    ScopedRandomizeDialog alone (nullptr);
    const auto clicked = std::chrono::steady_clock::now();
    alone.getRandomizeButton().triggerClick();
    // The posted click must first be handled; the wait for the enabled button would otherwise be
    // met before the job starts.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! alone.getRandomizeButton().isEnabled(); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return alone.getRandomizeButton().isEnabled(); }));
    // The minimum busy time of one second holds here too, although there is no call to wait for.
    EXPECT_GE (std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds (1000));
    EXPECT_EQ (alone.getRandomizeButton().getButtonText(), "Randomize");
    EXPECT_TRUE (randomizeRequests().empty());
}
} // namespace CorvaneEditorTest
