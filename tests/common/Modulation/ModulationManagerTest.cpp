// The manager's poll: which connections it asks for, what a failed answer does to them, and the
// selection it hands to the modulation list.

#include "../Parameter/ConnectionTestSupport.h"

#include "common/Modulation/ModulationListComponent.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Panels/ComponentWithModulationsBase.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ParameterConnection;

namespace
{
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
    explicit ScriptedManager (juce::Component* watched = nullptr) : ModulationManagerComponent (nullptr, watched) {}

    bool updateAnimationValues (const juce::Array<ParameterConnection*>& connections) override
    {
        asked = connections;

        if (! answers)
        {
            clearModulatedValues (connections);
            return false;
        }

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
    Panel (Corvane::Common::ModulationManagerComponent& manager, juce::Array<ParameterConnection*> shownConnections)
        : ComponentWithModulationsBase (&manager), shown (std::move (shownConnections))
    {
    }

    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override { connections.addArray (shown); }
    void layoutChanged() override { ++polls; }

    juce::Array<ParameterConnection*> shown;
    int polls = 0;
};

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
    ASSERT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == 1; }));

    ScriptedManager manager;
    Panel first (manager, { &section->cutoff, &section->level });
    Panel second (manager, { &section->cutoff });
    Panel hidden (manager, { &section->level });
    for (auto* panel : { &first, &second })
        window.addAndMakeVisible (*panel);
    window.addChildComponent (hidden);

    section->level.setModulatedPosition (0.5f); // a value left from a routing that is gone
    manager.timerCallback();
    EXPECT_EQ (manager.asked, juce::Array<ParameterConnection*> ({ &section->cutoff }));
    EXPECT_FALSE (section->level.hasModulatedPosition());
    EXPECT_TRUE (section->cutoff.hasModulatedPosition());
    EXPECT_EQ (section->cutoff.getModulatedPosition(), 0.25f);
    EXPECT_EQ (first.polls, 1);
    EXPECT_EQ (second.polls, 1);
    EXPECT_EQ (hidden.polls, 0);

    // A failed answer drops the shown values and tells no panel.
    manager.answers = false;
    manager.timerCallback();
    EXPECT_FALSE (section->cutoff.hasModulatedPosition());
    EXPECT_EQ (first.polls, 1);

    // Removing the routing makes the next poll leave the knob without animation.
    manager.answers = true;
    manager.timerCallback();
    ASSERT_TRUE (section->cutoff.hasModulatedPosition());
    section->cutoff.deleteModulation (0);
    ASSERT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == 0; }));
    manager.timerCallback();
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
    EXPECT_FALSE (manager.setSelectedConnection (&section->cutoff, &otherWidget));
    EXPECT_EQ (manager.getSelectedComponent(), &widget);

    EXPECT_TRUE (manager.setSelectedConnection (nullptr, nullptr));
    EXPECT_EQ (list->getTitleLabel().getText(), "Modulations");

    list.reset();
    EXPECT_FALSE (manager.hasModulationList());
    EXPECT_TRUE (manager.setSelectedConnection (&section->level, &widget));
    manager.showCannotModulateBy (true, 5); // no list: nothing happens
}

TEST_F (ModulationManagerTest, TheTimerStartsWithTheFirstVisibilityChangeAtThirtyPerSecond)
{
    ScriptedManager manager;
    EXPECT_FALSE (manager.isTimerRunning());
    manager.setVisible (true);
    EXPECT_TRUE (manager.isTimerRunning());
    EXPECT_EQ (manager.getTimerInterval(), 33);
    manager.setVisible (false);
    EXPECT_TRUE (manager.isTimerRunning());

    juce::Component watched;
    ScriptedManager watching (&watched);
    watched.setVisible (true);
    EXPECT_TRUE (watching.isTimerRunning());

    ScriptedManager stopped;
    stopped.setRefreshRate (0);
    stopped.setVisible (true);
    EXPECT_FALSE (stopped.isTimerRunning());
}
