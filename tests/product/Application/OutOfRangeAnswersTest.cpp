// The editor against a test instrument made to answer its product calls out of range: the answer
// fails like any failed call and the EDITOR page comes up on its first layer with all its tabs.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"

#include "common/Panels/BottomTabComponent.h"
#include "common/Panels/EditorComponent.h"

#include <algorithm>

namespace CorvaneEditorTest
{
namespace
{
struct Answer
{
    const char* name;
    const char* line; // a line of the test instrument's answers file
    int layerShown;
};

const Answer answers[] {
    { "LayerMinusOne", "GetSelectedLayer: result: RESULT_OK layer_index: -1", 0 },
    { "LayerFour", "GetSelectedLayer: result: RESULT_OK layer_index: 4", 0 },
    { "LayerFive", "GetSelectedLayer: result: RESULT_OK layer_index: 5", 0 },
    { "LayerHuge", "GetSelectedLayer: result: RESULT_OK layer_index: 2147483647", 0 },
    { "LayerLowest", "GetSelectedLayer: result: RESULT_OK layer_index: -2147483648", 0 },
    { "LayerInRange", "GetSelectedLayer: result: RESULT_OK layer_index: 2", 2 },
    { "TwoEqBands", "GetMasterEQCoeffs: result: RESULT_OK band { b0: 1 } band { b0: 1 }", 0 },
    { "NineAnimatedLayers", "GetAnimationValues: result: RESULT_OK layer_values {} layer_values {} layer_values {} layer_values {} "
                            "layer_values {} layer_values {} layer_values {} layer_values {} layer_values {}", 0 },
};
} // namespace

class OutOfRangeAnswerTest : public EditorAgainstTestInstrumentTest, public ::testing::WithParamInterface<Answer>
{
};

TEST_P (OutOfRangeAnswerTest, FailsTheCallAndShowsTheEditorPageWithAllItsTabs)
{
    const auto& answer = GetParam();
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    instrument.getDataFolder().writeFile ("ProductServiceAnswers.txt", std::string (answer.line) + "\n");

    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    auto& page = dynamic_cast<Corvane::Common::EditorComponent&> (*mainComponent().getEditorPage());
    ASSERT_NE (page.getBottomComponent(), nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page.getBottomComponent()->getNumTabs() == 5; }));
    EXPECT_EQ (page.getSelectedLayer(), answer.layerShown);
    EXPECT_EQ (page.getLayerTabs()->getCurrentTabIndex(), answer.layerShown);
    EXPECT_EQ (page.getBottomComponent()->getLayer(), answer.layerShown);

    // The Effects tab draws the master EQ and the page polls its animation: neither reads past
    // what came back. A click on the Effects tab is what a user does.
    auto& bottom = *page.getBottomComponent();
    auto* effectsTab = bottom.getTabbedButtonBar().getTabButton (4);
    ASSERT_NE (effectsTab, nullptr);
    ASSERT_TRUE (clickOn (*effectsTab));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return bottom.getCurrentTabIndex() == 4 && bottom.getCurrentContentComponent() != nullptr; }));
    runMessageLoopUntil ([] { return false; }, 500);
    ASSERT_TRUE (client().checkpoint (30000));

    // The page never sends a layer out of range: at most the one it shows.
    const auto calls = instrument.readProductServiceCalls();
    EXPECT_TRUE (std::any_of (calls.begin(), calls.end(), [] (const auto& call) { return call.method == "GetSelectedLayer"; }));
    const auto shown = answer.layerShown == 0 ? std::string() : "layer_index: " + std::to_string (answer.layerShown);
    for (const auto& call : calls)
        if (call.method == "SelectLayer")
        {
            EXPECT_EQ (call.request, shown);
        }

    page.setSize (1400, 983);
    snapshot (page, juce::String ("OutOfRangeAnswer-") + answer.name);
}

INSTANTIATE_TEST_SUITE_P (Answers, OutOfRangeAnswerTest, ::testing::ValuesIn (answers), [] (const auto& info) { return std::string (info.param.name); });
} // namespace CorvaneEditorTest
