// The product's randomize dialog over the editor's model bound to the test instrument: the scope
// list follows the oscillator of the layer in the layer box, each scope shows its rows, and real
// clicks send the request that the instrument's product service records.

#include "BoundProductModelTest.h"
#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "UndoableValues.h"

#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/SonavexRandomizeDialog.h"

#include "API/Client/RemoteObject.h"
#include "Undo/UndoManagerBase.h"

#include "Products/Common/MainLib/CommonProductMessages.pb.h"

#include <google/protobuf/text_format.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Sonavex::SonavexRandomizeDialog;
using Request = ZubiProtocolMessage::CommonProduct::RandomizeRequest;

const juce::StringArray scopesBeforeLanes { "Performance", "Layer A", "Layer B", "Layer C", "Layer D", "Program Selection",
                                            "Prog Select & Effects", "Mod Knobs", "Perf Mod Knobs", "Arpeggiator", "Wave Sequence" };
const juce::StringArray laneScopes { "Master Lane", "Timing Lane", "Sample Lane", "Pitch Lane", "Shape Lane", "Gate Lane", "Step Seq Lane" };
const juce::StringArray scopesAfterLanes { "All Program Effects", "Pre FX", "Mod FX", "Delay", "Reverb", "Filter", "Pitch", "Amp" };
const std::string performancePath = "|Current Performance|Object";

juce::StringArray itemTexts (juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));
    return texts;
}

juce::StringArray scopeList (bool withLanes)
{
    juce::StringArray list (scopesBeforeLanes);
    if (withLanes)
        list.addArray (laneScopes);
    list.addArray (scopesAfterLanes);
    return list;
}

/** Layer B plays a wave sequence; layer A stays on a single multisample. */
class SonavexRandomizeDialogTest : public BoundProductModelTest<>
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundProductModelTest::SetUp();
        if (HasFatalFailure())
            return;

        auto& typeA = oscillatorType (0);
        auto& typeB = oscillatorType (1);
        ASSERT_TRUE (eventually ([&] { return typeA.getObject() != nullptr && typeB.getObject() != nullptr; }));
        typeB.setIndex (1);
        ASSERT_TRUE (eventually ([&] { return typeB.getIndex() == 1; }));
        ASSERT_EQ (typeA.getIndex(), 0);

        dialog = std::make_unique<SonavexRandomizeDialog> (model, context.get(), juce::Font (15.0f, juce::Font::plain));
        dialog->setSize (400, 320);
    }

    void TearDown() override
    {
        dialog.reset();
        BoundProductModelTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

    Corvane::Common::ParameterConnection& oscillatorType (int layer)
    {
        return *model.getPerformance().getLayerModel (layer).getProgram().getPatch().getOscillatorModel().getConnection ("Type");
    }

    void selectScope (int id) { dialog->getScopeCombo().setSelectedId (id, juce::sendNotificationSync); }
    void selectLayerBox (int id) { dialog->getLayerCombo().setSelectedId (id, juce::sendNotificationSync); }

    void click (juce::Component& target)
    {
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (target, target.getLocalBounds().getCentre())));
        ASSERT_TRUE (xdotool ("click 1"));
    }

    /** Opens a box by a real click and clicks its item of that text. */
    void choose (juce::ComboBox& box, const juce::String& text)
    {
        ASSERT_NO_FATAL_FAILURE (click (box));
        ASSERT_TRUE (eventually ([&] { return findOpenMenuItem (text) != nullptr; })) << text;
        ASSERT_NO_FATAL_FAILURE (click (*findOpenMenuItem (text)));
        ASSERT_TRUE (eventually ([&] { return box.getText() == text; })) << text;
    }

    /** Clicks "Randomize" for real and waits until it is back; returns how long it read
        "Randomizing...", counted from the click's handler: the message loop runs while xdotool
        does, so the click is handled before xdotool returns. The end is seen by polling, which can
        only make the time longer. */
    std::chrono::milliseconds clickRandomizeAndWait()
    {
        auto& button = dialog->getRandomizeButton();
        EXPECT_EQ (button.getButtonText(), "Randomize");
        std::optional<std::chrono::steady_clock::time_point> clicked;
        const auto handler = button.onClick;
        button.onClick = [&clicked, handler]
        {
            clicked = std::chrono::steady_clock::now();
            handler();
        };
        click (button);
        EXPECT_TRUE (eventually ([&] { return clicked.has_value(); }));
        button.onClick = handler;
        EXPECT_EQ (button.getButtonText(), "Randomizing...");
        EXPECT_FALSE (button.isEnabled());
        EXPECT_TRUE (eventually ([&] { return button.getButtonText() != "Randomizing..."; }));
        const auto back = std::chrono::steady_clock::now();
        EXPECT_EQ (button.getButtonText(), "Randomize");
        EXPECT_TRUE (button.isEnabled());
        return clicked ? std::chrono::duration_cast<std::chrono::milliseconds> (back - *clicked) : std::chrono::milliseconds (0);
    }

    /** The randomize requests the instrument received, oldest first. */
    std::vector<Request> randomizeRequests()
    {
        std::vector<Request> requests;
        for (const auto& call : testInstrument.readProductServiceCalls())
        {
            if (call.method != "Randomize")
                continue;
            Request request;
            EXPECT_TRUE (google::protobuf::TextFormat::ParseFromString (call.request, &request)) << call.request;
            requests.push_back (request);
        }
        return requests;
    }

    /** Every undoable value below the performance as the reader fetches it now, by path. */
    UndoableValues undoableValues()
    {
        auto values = readUndoableValues (*reader, performancePath);
        EXPECT_FALSE (values.empty());
        return values;
    }

    /** The performance's undo history as the editor's Edit menu reads it. */
    Corvane::UndoManagerBase& editorUndo()
    {
        auto performance = context->getClient()->getObject (performancePath);
        EXPECT_NE (performance, nullptr);
        return *performance->getUndoManager();
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    std::unique_ptr<SonavexRandomizeDialog> dialog;
};
} // namespace

TEST_F (SonavexRandomizeDialogTest, TheLaneScopesFollowTheLayerBoxAndALostLaneFallsBackToPerformance)
{
    auto& scopes = dialog->getScopeCombo();

    // Layer A plays one multisample: no lane scopes, and the first scope chosen with its rows.
    EXPECT_EQ (dialog->getLayerCombo().getSelectedId(), 1);
    EXPECT_EQ (itemTexts (scopes), scopeList (false));
    EXPECT_EQ (scopes.getSelectedId(), 1);
    EXPECT_TRUE (dialog->getFxModEdit().isVisible());
    EXPECT_TRUE (dialog->getIntensitiesEdit().isVisible());

    // Layer B's wave sequence brings the seven lanes right after "Wave Sequence"; the choice stays.
    selectScope (19);
    selectLayerBox (2);
    EXPECT_EQ (itemTexts (scopes), scopeList (true));
    EXPECT_EQ (scopes.getSelectedId(), 19);
    EXPECT_EQ (scopes.indexOfItemId (20), scopes.indexOfItemId (19) + 1);
    EXPECT_EQ (scopes.indexOfItemId (26), scopes.indexOfItemId (19) + 7);

    // A lane that goes with the layer falls back to "Performance" and its rows.
    selectScope (25);
    EXPECT_TRUE (dialog->getLayerCombo().isVisible());
    selectLayerBox (1);
    EXPECT_EQ (itemTexts (scopes), scopeList (false));
    EXPECT_EQ (scopes.getSelectedId(), 1);
    EXPECT_EQ (scopes.getText(), "Performance");
    EXPECT_FALSE (dialog->getLayerCombo().isVisible());
    EXPECT_TRUE (dialog->getFxEnablesButton().isVisible());

    // Opening the dialog for a layer rebuilds the list even when the box shows that layer
    // already: the layer's oscillator may have changed meanwhile.
    oscillatorType (0).setIndex (1);
    ASSERT_TRUE (eventually ([&] { return oscillatorType (0).getIndex() == 1; }));
    dialog->selectLayer (0);
    EXPECT_EQ (itemTexts (scopes), scopeList (true));
    dialog->selectLayer (2);
    EXPECT_EQ (dialog->getLayerCombo().getSelectedId(), 3);
    EXPECT_EQ (itemTexts (scopes), scopeList (false));
}

TEST_F (SonavexRandomizeDialogTest, EachScopeShowsItsRowsAndTheLayerBoxWheneverItActsOnOneLayer)
{
    selectLayerBox (2);

    const struct
    {
        int id;
        bool layer, fxMod, modKnob, fxEdit, intensities, fxEnables, speed;
    } cases[] = {
        { 1, false, true, false, false, true, true, false },   // Performance
        { 14, false, true, false, false, true, true, false },  // Layer A
        { 17, false, true, false, false, true, true, false },  // Layer D
        { 2, false, true, false, false, false, true, false },  // Program Selection
        { 3, false, true, false, false, false, true, false },  // Prog Select & Effects
        { 18, true, false, true, false, false, false, false }, // Mod Knobs: one layer's knobs
        { 4, false, false, true, false, false, false, false }, // Perf Mod Knobs
        { 5, true, false, false, false, false, false, false }, // Arpeggiator: one layer's
        { 19, true, false, false, false, false, false, true }, // Wave Sequence: one layer's
        { 20, true, false, false, false, false, false, false }, // Master Lane
        { 26, true, false, false, false, false, false, false }, // Step Seq Lane
        { 6, false, false, false, true, false, true, false },  // All Program Effects
        { 7, true, false, false, true, false, false, false },  // Pre FX
        { 9, true, false, false, true, false, false, false },  // Delay
        { 10, false, false, false, true, false, false, false }, // Reverb: the performance's
        { 11, true, false, false, false, true, false, false }, // Filter
        { 12, true, false, false, false, false, false, false }, // Pitch
        { 13, true, false, false, false, true, false, false }, // Amp
    };

    for (const auto& c : cases)
    {
        selectScope (c.id);
        ASSERT_EQ (dialog->getScopeCombo().getSelectedId(), c.id);
        EXPECT_EQ (dialog->getLayerCombo().isVisible(), c.layer) << c.id;
        EXPECT_EQ (dialog->getFxModEdit().isVisible(), c.fxMod) << c.id;
        EXPECT_EQ (dialog->getModKnobEdit().isVisible(), c.modKnob) << c.id;
        EXPECT_EQ (dialog->getFxEditEdit().isVisible(), c.fxEdit) << c.id;
        EXPECT_EQ (dialog->getIntensitiesEdit().isVisible(), c.intensities) << c.id;
        EXPECT_EQ (dialog->getFxEnablesButton().isVisible(), c.fxEnables) << c.id;
        EXPECT_EQ (dialog->getSpeedEdit().isVisible(), c.speed) << c.id;
        EXPECT_EQ (dialog->getSpeedLabel().isVisible(), c.speed) << c.id;
    }

    // "Speed" takes the first row below the scope and layer rows, its field right-aligned.
    selectScope (19);
    const auto box = dialog->getBoxBounds();
    const int rowY = box.getY() + 44 + 32 + 32;
    EXPECT_EQ (dialog->getSpeedEdit().getBounds(), juce::Rectangle<int> (box.getX() + 16 + 238 - 76, rowY, 76, 24));
    EXPECT_EQ (dialog->getSpeedLabel().getBounds(), juce::Rectangle<int> (box.getX() + 16, rowY, 238 - 76, 24));
    EXPECT_EQ (dialog->getFreeArea().getY(), rowY + 24);
    const auto speedText = dialog->getSpeedEdit().getText();
    EXPECT_TRUE (speedText.startsWith ("10") && speedText.endsWith ("%")) << speedText;
}

TEST_F (SonavexRandomizeDialogTest, RealClicksRandomizeThePerformanceWithTheFirstSettingsAndALaneOfTheChosenLayer)
{
    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (*dialog, { 60, 60 }));

    // "Performance" as it comes up: knob and intensity scales 25 %, effect enables on, speed 10 %.
    ASSERT_EQ (dialog->getScopeCombo().getText(), "Performance");
    EXPECT_GE (clickRandomizeAndWait(), std::chrono::milliseconds (1000)) << "the instrument answers at once";

    auto requests = randomizeRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].scope(), Request::SCOPE_PERFORMANCE);
    EXPECT_FLOAT_EQ (requests[0].fx_mod_knob_values_scale_percent(), 0.25f);
    EXPECT_FLOAT_EQ (requests[0].modulation_intensities_scale_percent(), 0.25f);
    EXPECT_TRUE (requests[0].randomize_fx_enables());
    EXPECT_FLOAT_EQ (requests[0].speed_scale_percent(), 0.1f);
    EXPECT_EQ (requests[0].layer_index(), 0);

    // The wave sequence of layer B, chosen by the user, as a person sees it.
    ASSERT_NO_FATAL_FAILURE (choose (dialog->getScopeCombo(), "Wave Sequence"));
    ASSERT_TRUE (dialog->getLayerCombo().isVisible());
    ASSERT_NO_FATAL_FAILURE (choose (dialog->getLayerCombo(), "Layer B"));
    EXPECT_TRUE (dialog->getSpeedEdit().isShowing());
    runMessageLoopFor (100);
    snapshot (*dialog, "randomize-dialog-wave-sequence");

    // Its gate lane goes as lane 5 of layer B.
    ASSERT_NO_FATAL_FAILURE (choose (dialog->getScopeCombo(), "Gate Lane"));
    EXPECT_GE (clickRandomizeAndWait(), std::chrono::milliseconds (1000));
    requests = randomizeRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[1].scope(), Request::SCOPE_SEQUENCE_LANE);
    EXPECT_EQ (requests[1].scope_index(), 5);
    EXPECT_EQ (requests[1].layer_index(), 1);
    dialog->removeFromDesktop();
}

TEST_F (SonavexRandomizeDialogTest, OneUndoRestoresEveryValueARandomizeChangedAndKeepsTheEditBeforeIt)
{
    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (*dialog, { 60, 60 }));
    auto& undo = editorUndo();
    auto tempo = context->getClient()->getObject (performancePath + "|Tempo");
    ASSERT_NE (tempo, nullptr);

    for (const auto* scope : { "Performance", "Layer A" })
    {
        SCOPED_TRACE (scope);
        const auto untouched = undoableValues();
        ASSERT_GT (untouched.size(), 500u);

        // An edit the user made before, which must stay undoable after the randomize's undo.
        undo.beginNewTransaction ("Value Change: Tempo");
        tempo->setValueByRelativeSteps (10, false, Corvane::ChangeType::userAction);
        ASSERT_TRUE (eventually ([&] { return undo.getUndoDescription() == "Value Change: Tempo"; })) << undo.getUndoDescription();
        const auto edited = undoableValues();
        ASSERT_EQ (differences (untouched, edited).size(), 1u);

        ASSERT_NO_FATAL_FAILURE (choose (dialog->getScopeCombo(), scope));
        clickRandomizeAndWait();
        ASSERT_TRUE (eventually ([&] { return undo.getUndoDescription() == "Randomize"; })) << undo.getUndoDescription();
        const auto randomized = undoableValues();
        EXPECT_GT (differences (edited, randomized).size(), 100u);

        // A lane's solo step is none (-1) or one of the lane's steps.
        for (const auto& [path, value] : randomized)
        {
            const std::string solo = "|Sequence Control|Solo Step Index";
            if (path.size() < solo.size() || path.compare (path.size() - solo.size(), solo.size(), solo) != 0)
                continue;
            if (auto steps = reader->getObject (path.substr (0, path.size() - solo.size()) + "|Step List"))
            {
                EXPECT_GE (value.getInt(), -1) << path;
                EXPECT_LT (value.getInt(), steps->getNumChildren()) << path;
            }
        }

        // One undo: every value as before the randomize, the edit before it next in the history.
        ASSERT_TRUE (undo.undo());
        EXPECT_TRUE (eventually ([&] { return undo.getUndoDescription() == "Value Change: Tempo"; })) << undo.getUndoDescription();
        eventually ([&] { return differences (edited, undoableValues()).empty(); });
        const auto notRestored = differences (edited, undoableValues());
        ASSERT_TRUE (notRestored.empty()) << notRestored.size() << " values not restored, the first: " << notRestored.front();

        ASSERT_TRUE (undo.undo());
        EXPECT_TRUE (eventually ([&] { return differences (untouched, undoableValues()).empty(); }));
    }

    dialog->removeFromDesktop();
}
} // namespace CorvaneEditorTest
