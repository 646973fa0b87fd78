// The manager's poll: which connections it asks for, what a failed answer does to them, the
// selection it hands to the modulation list, and the editor's animation call against a product
// service whose answers the test scripts.

#include "../Parameter/ConnectionTestSupport.h"

#include "common/Modulation/EditorLibrarianModulationManagerComponent.h"
#include "common/Modulation/ModulationListComponent.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Parameter/PerformanceParameterModel.h"

#include "Products/Common/MainLib/CommonProductMessages.rpcz.h"

#include <mutex>

using namespace CorvaneEditorTest;
using Corvane::Common::ParameterConnection;

namespace
{
// Cutoff can take routings and level is a plain connection, so a poll over both has one to ask for
// and one to leave out.
class PatchSection : public TestSection
{
public:
    explicit PatchSection (Corvane::Common::ApplicationContext* owner) : TestSection (owner, "Patch")
    {
        addConnections (makeConnectionEntry (this, &cutoff, "Cutoff", "Patch|Cutoff"),
                        makeConnectionEntry (this, &level, "Level", "Patch|Level"));
    }

    Corvane::Common::ModulatableParameterConnection cutoff;
    ParameterConnection level { false, true };
};

/** A manager whose answer is scripted: each connection asked gets its value, or nothing. */
class ScriptedManager : public Corvane::Common::ModulationManagerComponent
{
public:
    // With no watched component the manager's own visibility starts its timer; with one, that
    // component's visibility does.
    explicit ScriptedManager (juce::Component* watched = nullptr) : ModulationManagerComponent (nullptr, watched) {}

    bool updateAnimationValues (const juce::Array<ParameterConnection*>& connections) override
    {
        // Stored before the answer is decided, so a test can see what was asked even when the poll
        // fails. Each call replaces the array of the poll before.
        asked = connections;

        if (! answers)
        {
            // A failed answer must not leave old positions on the knobs, so the values are cleared
            // before false tells the caller that nothing new arrived.
            clearModulatedValues (connections);
            return false;
        }

        // A float holds 0.25 exactly, so the tests may compare it with plain equality.
        for (auto* connection : connections)
            connection->setModulatedPosition (0.25f);

        return true;
    }

    juce::Array<ParameterConnection*> asked;
    bool answers = true;
};

/** A panel that shows the given connections and counts the polls it heard. */
class Panel : public Corvane::Common::ComponentWithModulationsBase
{
public:
    // The manager is handed to the base class. Tests declare it before their panels, so that it is
    // destroyed after them.
    Panel (Corvane::Common::ModulationManagerComponent& manager, juce::Array<ParameterConnection*> shownConnections)
        : ComponentWithModulationsBase (&manager), shown (std::move (shownConnections))
    {
    }

    // The connections are appended, so what the caller has already collected in the array stays
    // there.
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override { connections.addArray (shown); }
    // The manager calls this after a successful poll, which makes the counter show both that the
    // panel was told and how often.
    void layoutChanged() override { ++polls; }

    juce::Array<ParameterConnection*> shown;
    int polls = 0;
};

// Adds a bound section and a desktop window to the connection fixture. The tests call
// timerCallback themselves, so each poll happens at a known point instead of on the clock.
class ModulationManagerTest : public ConnectionTest
{
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        section = std::make_unique<PatchSection> (context.get());
        section->rebindObjects (remote ("|"));
        ASSERT_NE (section->cutoff.getObject(), nullptr);
        window.setSize (200, 200);
        // A JUCE component counts as showing only when its topmost parent is on the desktop, so
        // without this the panels inside would be visible but not showing.
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override
    {
        window.removeFromDesktop();
        section.reset();
        ConnectionTest::TearDown();
    }

    std::unique_ptr<PatchSection> section;
    juce::Component window;
};
} // namespace

TEST_F (ModulationManagerTest, OnePollAsksEachRoutedShownConnectionOnceAndClearsTheOthers)
{
    section->cutoff.addModulation (7);
    // The routing reaches the connection by a notification. A poll before that would find cutoff
    // unrouted and would not ask for it.
    ASSERT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == 1; }));

    ScriptedManager manager;
    // Cutoff is in two panels, to prove that it is asked for once. Level has no routing and is in
    // a visible and a hidden panel.
    Panel first (manager, { &section->cutoff, &section->level });
    Panel second (manager, { &section->cutoff });
    Panel hidden (manager, { &section->level });
    for (auto* panel : { &first, &second })
        window.addAndMakeVisible (*panel);
    // addChildComponent leaves the panel invisible, unlike the call used for the other two.
    window.addChildComponent (hidden);

    section->level.setModulatedPosition (0.5f); // a value left from a routing that is gone
    // One poll by hand. This manager is not made visible in the test, so its timer does not run
    // and cannot add polls to the counts.
    manager.timerCallback();
    // Three entries were shown, cutoff twice and level once; a single cutoff is left once
    // duplicates and unrouted connections are dropped.
    EXPECT_EQ (manager.asked, juce::Array<ParameterConnection*> ({ &section->cutoff }));
    EXPECT_FALSE (section->level.hasModulatedPosition());
    EXPECT_TRUE (section->cutoff.hasModulatedPosition());
    EXPECT_EQ (section->cutoff.getModulatedPosition(), 0.25f);
    EXPECT_EQ (first.polls, 1);
    EXPECT_EQ (second.polls, 1);
    // A hidden panel is not told of a poll, so it does no layout work while nobody sees it.
    EXPECT_EQ (hidden.polls, 0);

    // A failed answer drops the shown values and tells no panel.
    manager.answers = false;
    manager.timerCallback();
    EXPECT_FALSE (section->cutoff.hasModulatedPosition());
    EXPECT_EQ (first.polls, 1);

    // Removing the routing makes the next poll leave the knob without animation.
    manager.answers = true;
    // A good poll first puts a position back, so that the clearing checked at the end is caused by
    // the deleted routing and not by the failure before.
    manager.timerCallback();
    ASSERT_TRUE (section->cutoff.hasModulatedPosition());
    section->cutoff.deleteModulation (0);
    ASSERT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == 0; }));
    manager.timerCallback();
    // The array still held cutoff from the poll before, so its being empty shows that the update
    // was called again, with no connection at all.
    EXPECT_TRUE (manager.asked.isEmpty());
    EXPECT_FALSE (section->cutoff.hasModulatedPosition());
}

TEST_F (ModulationManagerTest, SelectionRepaintsOnceAndReachesTheListWhileItExists)
{
    ScriptedManager manager;
    auto list = std::make_unique<Corvane::Common::ModulationListComponent> (&manager);
    list->setModulationManager (&manager);
    manager.setModulationList (list.get());
    juce::Component widget, otherWidget;

    EXPECT_TRUE (manager.setSelectedConnection (&section->cutoff, &widget));
    EXPECT_EQ (list->getTitleLabel().getText(), "Mods: Cutoff");
    // The connection alone decides whether the selection changed. The second widget is ignored and
    // the first stays the selected component.
    EXPECT_FALSE (manager.setSelectedConnection (&section->cutoff, &otherWidget));
    EXPECT_EQ (manager.getSelectedComponent(), &widget);

    EXPECT_TRUE (manager.setSelectedConnection (nullptr, nullptr));
    EXPECT_EQ (list->getTitleLabel().getText(), "Modulations");

    // Destroying the list makes the manager forget it, so later selections do not reach a deleted
    // component.
    list.reset();
    EXPECT_FALSE (manager.hasModulationList());
    // The selection itself works without a list: it still changes and still reports that it did.
    EXPECT_TRUE (manager.setSelectedConnection (&section->level, &widget));
    manager.showCannotModulateBy (true, 5); // no list: nothing happens
}

TEST_F (ModulationManagerTest, TheTimerStartsWithTheFirstVisibilityChangeAtThirtyPerSecond)
{
    ScriptedManager manager;
    EXPECT_FALSE (manager.isTimerRunning());
    manager.setVisible (true);
    EXPECT_TRUE (manager.isTimerRunning());
    // Thirty polls per second in whole milliseconds: 1000 / 30 = 33.
    EXPECT_EQ (manager.getTimerInterval(), 33);
    manager.setVisible (false);
    // Hiding does not stop the timer; visibility only matters for starting it.
    EXPECT_TRUE (manager.isTimerRunning());

    juce::Component watched;
    // Here the manager itself stays hidden, so only the watched component can have started the
    // timer.
    ScriptedManager watching (&watched);
    watched.setVisible (true);
    EXPECT_TRUE (watching.isTimerRunning());

    ScriptedManager stopped;
    // A rate of zero set before the first visibility change keeps that change from starting the
    // timer.
    stopped.setRefreshRate (0);
    stopped.setVisible (true);
    EXPECT_FALSE (stopped.isTimerRunning());
}

namespace
{
namespace cp = ZubiProtocolMessage::CommonProduct;

/** What the scripted service answers: a result, a count of layers, and one value per asked path
    plus extraValues (which may be negative). */
struct AnimationScript
{
    bool ok = true;
    int layers = 4;
    // Added to the number of asked paths: with one path, 1 gives two values and -1 gives none.
    int extraValues = 0;
    // The default of -1 matches no layer index, so every layer then gets its six lanes.
    int shortLayer = -1; ///< a layer answered with five value lanes
    int step = 2;        ///< the current step of every lane
};

/** A product service whose animation answers follow a script; it keeps the last request. */
class ScriptedProductService : public cp::ProductService
{
public:
    // Differs from the 0.125 that the tests put on the knob beforehand, so an accepted answer
    // cannot be confused with a value left over. Both are exact as floats.
    static constexpr float answeredValue = 0.75f;

    // Builds the whole answer from one copy of the script. The lock covers only the copy, the
    // stored request and the counter, so the answer is put together and sent without blocking the
    // test's own access.
    void GetAnimationValues (const cp::GetAnimationValuesRequest& request, rpcz::reply<cp::GetAnimationValuesResponse> reply) override
    {
        AnimationScript now;
        {
            const std::lock_guard lock (mutex);
            now = script;
            lastRequest = request;
            ++calls;
        }

        cp::GetAnimationValuesResponse response;
        response.set_result (now.ok ? ZubiProtocolMessage::RESULT_OK : ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
        for (int layer = 0; layer < now.layers; ++layer)
        {
            auto& status = *response.add_layer_values()->mutable_sequence_status();
            // The short layer gets five lanes and the others six. A layer index beyond the
            // scripted count is not reached, so such a layer is missing altogether.
            for (int lane = 0; lane < (layer == now.shortLayer ? 5 : 6); ++lane)
                status.add_value_lane_status()->set_current_step (now.step);
        }
        auto& values = *response.mutable_modulated_values_and_sources();
        // The bound may be zero or negative when extraValues is, and then the loop adds nothing.
        for (int i = 0; i < request.modulated_values_and_sources_request().object_path_size() + now.extraValues; ++i)
            values.add_object_value (answeredValue);
        reply.send (response);
    }

    void setScript (AnimationScript next)
    {
        const std::lock_guard lock (mutex);
        script = next;
    }

    // Returns a copy made under the lock, so the test can inspect it while a further call replaces
    // the stored request.
    cp::GetAnimationValuesRequest getLastRequest()
    {
        const std::lock_guard lock (mutex);
        return lastRequest;
    }

    int getCalls()
    {
        const std::lock_guard lock (mutex);
        return calls;
    }

private:
    std::mutex mutex;
    AnimationScript script;
    cp::GetAnimationValuesRequest lastRequest;
    int calls = 0;
};

/** A performance section of four layers over the context; it binds nothing itself. */
class FourLayerPerformance : public Corvane::Common::PerformanceParameterModel
{
public:
    explicit FourLayerPerformance (Corvane::Common::ApplicationContext* owner) : PerformanceParameterModel (nullptr) { setContext (owner); }
    // Sets how many layers the manager asks for, and so how many an answer must contain: the
    // requests carry the indices 0 to 3.
    int getNumLayers() override { return 4; }
};

/** The editor's manager polling the fixture's server, which serves the scripted product service;
    cutoff is routed and shown by two panels. */
class AnimationPollTest : public ModulationManagerTest
{
protected:
    void SetUp() override
    {
        ModulationManagerTest::SetUp();
        auto scripted = std::make_unique<ScriptedProductService>();
        // The raw pointer is taken before ownership moves to the server. It stays usable for
        // scripting while the server keeps the service.
        service = scripted.get();
        instrument.getServer().registerService (std::move (scripted));
        // The service is registered before the server reports the synth as started, and the test
        // goes on only when the client has seen that report.
        instrument.getServer().synthStarted();
        ASSERT_TRUE (eventually ([&] { return client().isSynthRunning(); }));

        section->cutoff.addModulation (7);
        ASSERT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == 1; }));

        performance = std::make_unique<FourLayerPerformance> (context.get());
        // The manager is given the performance section by reference, so the section is created
        // first and TearDown destroys it afterwards.
        manager = std::make_unique<Corvane::Common::EditorLibrarianModulationManagerComponent> (*performance, nullptr);
        first = std::make_unique<Panel> (*manager, juce::Array<ParameterConnection*> { &section->cutoff });
        second = std::make_unique<Panel> (*manager, juce::Array<ParameterConnection*> { &section->cutoff });
        window.addAndMakeVisible (*first);
        window.addAndMakeVisible (*second);
    }

    void TearDown() override
    {
        // Reverse order of use: the panels refer to the manager, the manager to the performance.
        // The base fixture comes last because it destroys the section whose connections the panels
        // show.
        first.reset();
        second.reset();
        manager.reset();
        performance.reset();
        ModulationManagerTest::TearDown();
    }

    ScriptedProductService* service = nullptr;
    std::unique_ptr<FourLayerPerformance> performance;
    std::unique_ptr<Corvane::Common::EditorLibrarianModulationManagerComponent> manager;
    std::unique_ptr<Panel> first, second;
};
} // namespace

TEST_F (AnimationPollTest, OnlyACompleteAnswerMovesTheKnobAndAFaultyOneClearsIt)
{
    // Each script sets only ok, layers and extraValues; the short layer and the step keep their
    // defaults of -1 and 2. One path is asked, so a complete answer has four layers and exactly
    // one value.
    const struct
    {
        const char* what;
        AnimationScript script;
        bool taken;
    } cases[] = {
        { "four layers, one value", { true, 4, 0 }, true },
        { "three layers for four", { true, 3, 0 }, false },
        { "a value too many", { true, 4, 1 }, false },
        { "no value", { true, 4, -1 }, false },
        { "not RESULT_OK", { false, 4, 0 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        section->cutoff.setModulatedPosition (0.125f); // shown from an earlier poll
        const int polls = first->polls;
        // Both counters are read before the poll, since they keep growing from case to case and
        // only the difference belongs to this one.
        const int calls = service->getCalls();
        service->setScript (c.script);

        // The answer is handled before this returns, so the checks below need no waiting.
        manager->timerCallback();

        // A faulty answer is not asked for again within the same poll: every case costs exactly
        // one call.
        EXPECT_EQ (service->getCalls(), calls + 1);
        EXPECT_EQ (section->cutoff.hasModulatedPosition(), c.taken);
        EXPECT_EQ (first->polls, polls + (c.taken ? 1 : 0));
        if (c.taken)
        {
            EXPECT_EQ (section->cutoff.getModulatedPosition(), ScriptedProductService::answeredValue);
            // Layer 3 is the last one, so its step shows that the layers were read to the end.
            EXPECT_EQ (manager->getLaneStatus (3)[0].currentStep, c.script.step);
        }
    }

    // A layer with five value lanes fails the poll there: the layers before it take the new step.
    service->setScript ({ true, 4, 0, 2, 5 });
    // Layer 2 is the short one and the step is 5. The poll fails as a whole and the knob loses its
    // position, although the number of layers and values is right.
    manager->timerCallback();
    EXPECT_FALSE (section->cutoff.hasModulatedPosition());
    EXPECT_EQ (manager->getLaneStatus (0)[0].currentStep, 5);
    EXPECT_EQ (manager->getLaneStatus (1)[5].currentStep, 5);
    // Layers 2 and 3 still show step 2 from the earlier polls: reading stopped at the faulty layer
    // and did not go on to the one after it.
    EXPECT_EQ (manager->getLaneStatus (2)[0].currentStep, 2);
    EXPECT_EQ (manager->getLaneStatus (3)[0].currentStep, 2);

    // Two panels showing one connection ask for it once, by its object's id, with every layer.
    const auto request = service->getLastRequest();
    ASSERT_EQ (request.modulated_values_and_sources_request().object_path_size(), 1);
    EXPECT_EQ (request.modulated_values_and_sources_request().object_path (0).id(), section->cutoff.getObject()->getId());
    EXPECT_EQ (std::vector<int> (request.layer_index().begin(), request.layer_index().end()), (std::vector<int> { 0, 1, 2, 3 }));
}

TEST_F (AnimationPollTest, AThousandTicksGiveBackEveryReferenceAndNoConnectionAsksNothing)
{
    // Taken before the first count, so a reference held by this local variable is in both readings
    // and cancels out.
    const auto cutoff = section->cutoff.getObject();
    ASSERT_NE (cutoff, nullptr);
    const auto references = cutoff->getReferenceCount();
    ASSERT_GT (references, 0);

    // One good answer and three kinds of failure, each met 250 times in the loop. A reference kept
    // on any of these ways through the poll would raise the count by hundreds.
    const AnimationScript answers[] = { { true, 4, 0 }, { true, 3, 0 }, { false, 4, 0 }, { true, 4, 1 } };
    for (int tick = 0; tick < 1000; ++tick)
    {
        service->setScript (answers[tick % 4]);
        manager->timerCallback();
    }
    EXPECT_EQ (service->getCalls(), 1000);
    EXPECT_EQ (cutoff->getReferenceCount(), references);

    // Without a connection nothing is asked and the knob drops its animation.
    service->setScript ({});
    // The default script is a complete answer, so this call, number 1001, gives the knob a
    // position that the disconnected poll can then take away.
    manager->timerCallback();
    ASSERT_TRUE (section->cutoff.hasModulatedPosition());
    client().disconnect();
    manager->timerCallback();
    // Still 1001: the poll without a connection did not reach the service, yet it cleared the knob
    // like a failed answer.
    EXPECT_EQ (service->getCalls(), 1001);
    EXPECT_FALSE (section->cutoff.hasModulatedPosition());
}
