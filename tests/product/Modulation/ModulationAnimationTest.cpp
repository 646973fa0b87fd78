// The editor's animation poll against the test instrument: a routed knob follows what the
// instrument reports, and the instrument answers the layers' lane status and the pad with it.

#include "BoundProductModelTest.h"
#include "EditorTestEnvironment.h"

#include "common/Modulation/EditorLibrarianModulationManagerComponent.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Parameter/ModulationParameters.h"

#include "Object/Object.h"
#include "Products/Common/MainLib/CommonProductMessages.pb.h"

#include <cmath>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ParameterConnection;
namespace cp = ZubiProtocolMessage::CommonProduct;

const std::string performancePath = "|Current Performance|Object";
/** Performance mod knob 1, the modulation source 259. */
const std::string modKnob1Path = performancePath + "|Macro Modifiers|3|Value";
constexpr int modKnob1Source = 259;

/** A panel that shows one connection and counts the polls it heard. */
class Panel : public Corvane::Common::ComponentWithModulationsBase
{
public:
    Panel (Corvane::Common::ModulationManagerComponent& manager, ParameterConnection& shownConnection)
        : ComponentWithModulationsBase (&manager), shown (shownConnection)
    {
    }

    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override { connections.add (&shown); }
    void layoutChanged() override { ++polls; }

    ParameterConnection& shown;
    int polls = 0;
};

class ModulationAnimationTest : public BoundProductModelTest<>
{
protected:
    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

    /** The reader sets the knob, keeping the type of value the instrument holds. */
    void setKnob (float value)
    {
        auto knob = reader->getObject (modKnob1Path);
        ASSERT_NE (knob, nullptr);
        const auto stored = knob->getValue().isFloat() ? Corvane::Value::makeFloat (value) : Corvane::Value::makeInt (static_cast<std::int32_t> (value));
        knob->setValue (stored, Corvane::ChangeType::userAction);
        ASSERT_TRUE (reader->checkpoint (30000));
    }

    /** The modulated control position of the reader's tempo, once two reads agree. */
    bool readSettledTempo (float& value)
    {
        auto tempo = reader->getObject (performancePath + "|Tempo");
        if (tempo == nullptr)
            return false;
        std::vector<float> values;
        float before = -1.0f;
        return eventually ([&]
        {
            if (! reader->getModulatedValues ({ tempo.get() }, values) || values.size() != 1)
                return false;
            const bool settled = values[0] == before;
            before = values[0];
            value = values[0];
            if (! settled)
                runMessageLoopFor (50);
            return settled;
        });
    }
};
} // namespace

TEST_F (ModulationAnimationTest, ARoutedTempoDrawsWhatTheInstrumentReportsWithinThreeTicksAndUnroutedNothing)
{
    auto& performance = model.getPerformance();
    Corvane::Common::EditorLibrarianModulationManagerComponent manager (performance, nullptr);
    ASSERT_TRUE (eventually ([&] { return context->getClient()->isSynthRunning(); }));

    auto* tempo = performance.getConnection ("Tempo");
    ASSERT_NE (tempo, nullptr);
    ASSERT_TRUE (eventually ([&] { return tempo->getObject() != nullptr; }));
    setKnob (0.0f);
    setValueAndWait (*reader, performancePath + "|Tempo", 12000);
    tempo->addModulation (modKnob1Source);
    ASSERT_TRUE (eventually ([&] { return tempo->getNumModulations() == 1 && tempo->getModulationParameters (0) != nullptr; }));
    tempo->getModulationParameters (0)->getIntensity().setNormalisedValue (1.0f);
    ASSERT_TRUE (context->getClient()->checkpoint (30000));

    juce::Component window;
    window.setSize (100, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    Panel panel (manager, *tempo);
    window.addAndMakeVisible (panel);
    panel.setSize (10, 10);

    // Within three ticks the drawn value reaches what the instrument reports for the tempo.
    const auto expectDrawnReachesReported = [&] (float& reported)
    {
        ASSERT_TRUE (readSettledTempo (reported));
        bool reached = false;
        for (int tick = 0; tick < 3 && ! reached; ++tick)
        {
            manager.timerCallback();
            reached = tempo->hasModulatedPosition() && std::abs (tempo->getModulatedPosition() - reported) < 1.0e-4f;
        }
        EXPECT_TRUE (reached) << "drawn " << tempo->getModulatedPosition() << ", reported " << reported;
    };

    // Another client turns the knob up, then moves the tempo itself.
    float atRest = 0.0f, turned = 0.0f, moved = 0.0f;
    expectDrawnReachesReported (atRest);
    setKnob (100.0f);
    expectDrawnReachesReported (turned);
    EXPECT_GT (turned, atRest) << "the turned knob raises the tempo the instrument reports";
    setValueAndWait (*reader, performancePath + "|Tempo", 6000);
    expectDrawnReachesReported (moved);
    EXPECT_NE (moved, turned);
    EXPECT_GT (panel.polls, 0);

    tempo->deleteModulation (0);
    ASSERT_TRUE (eventually ([&] { return tempo->getNumModulations() == 0; }));
    manager.timerCallback();
    EXPECT_FALSE (tempo->hasModulatedPosition());
    window.removeFromDesktop();
}

TEST_F (ModulationAnimationTest, TheInstrumentAnswersEveryLayerNoOtherAndThePadWithTheValues)
{
    using Client = Corvane::CommonProduct::CommonProductClient;

    // No wave sequence sounds: six lanes of zeros, no step playing, for each layer 0 to 3 alone.
    Client::SequencerLaneStatus status;
    for (int layer = 0; layer < 4; ++layer)
    {
        ASSERT_TRUE (reader->getPatchSequencerLaneStatus (status, layer, true)) << layer;
        for (const auto& lane : status)
        {
            EXPECT_EQ (lane.numSteps, 0) << layer;
            EXPECT_EQ (lane.currentStep, -1) << layer;
            EXPECT_EQ (lane.loopEndStep, 0) << layer;
        }
    }
    EXPECT_FALSE (reader->getPatchSequencerLaneStatus (status, 4, true));
    EXPECT_FALSE (reader->getPatchSequencerLaneStatus (status, -1, false));

    // One animation call: a layer per asked layer and a value per path; another layer is refused.
    auto tempo = reader->getObject (performancePath + "|Tempo");
    ASSERT_NE (tempo, nullptr);
    cp::GetAnimationValuesRequest request;
    for (int layer : { 3, 0, 1 })
        request.add_layer_index (layer);
    request.mutable_modulated_values_and_sources_request()->add_object_path()->set_id (tempo->getId());
    cp::GetAnimationValuesResponse response;
    ASSERT_TRUE (reader->getAnimationValues (request, response));
    EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
    EXPECT_EQ (response.layer_values_size(), 3);
    EXPECT_EQ (response.layer_values (0).sequence_status().value_lane_status_size(), 6);
    EXPECT_EQ (response.modulated_values_and_sources().object_value_size(), 1);

    request.add_layer_index (4);
    ASSERT_TRUE (reader->getAnimationValues (request, response));
    EXPECT_NE (response.result(), ZubiProtocolMessage::RESULT_OK);
    EXPECT_EQ (response.layer_values_size(), 0);

    // The pad: a touch moves it, and the position call and the animation call report the same.
    ASSERT_TRUE (reader->setOrreryPhysicsPosition (true, 0.25f, 0.75f, 0.0f, 0.0f));
    Client::PhysicsPosition pad;
    ASSERT_TRUE (reader->getOrreryPhysicsPosition (pad));
    EXPECT_FLOAT_EQ (pad.positionX, 0.25f);
    EXPECT_FLOAT_EQ (pad.positionY, 0.75f);
    request.clear_layer_index();
    ASSERT_TRUE (reader->getAnimationValues (request, response));
    Client::PhysicsPosition polled;
    Client::fromPhysicsPositionResponse (response.orrery_physics(), polled);
    EXPECT_EQ (polled.positionX, pad.positionX);
    EXPECT_EQ (polled.positionY, pad.positionY);
    EXPECT_EQ (polled.physicsEnabled, pad.physicsEnabled);
}
} // namespace CorvaneEditorTest
