// The wave-sequence lane editor over layer A of the product model bound to the test instrument,
// with six rows of 64 steps: one animation frame (the manager's poll of the instrument for the
// routed connections of the showing panels and the lane status, the editor's animation update and
// the repaint of what changed), the repaint after another client changes a step, and painting the
// rows at zoom 1. The sample and gate rows are the product's; here two value-bar rows stand in for
// them over the same lanes, so that six rows of cells are drawn. Run it under a display (xvfb-run -a).

#include "BenchEditorContext.h"
#include "BenchGui.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/EditorLibrarianModulationManagerComponent.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Sequencer/PitchStepListComponent.h"
#include "common/Sequencer/SequencerComponent.h"
#include "common/Sequencer/SequencerStepComponentBase.h"
#include "common/Sequencer/SequencerStepListsComponent.h"
#include "common/Sequencer/ShapeStepListComponent.h"
#include "common/Sequencer/StepSeqStepListComponent.h"
#include "common/Sequencer/TimingStepListComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace
{
using namespace Corvane::Common;
using Corvane::Sonavex::WaveSequenceParameterModel;

const std::string waveSequencePath = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|"
                                     "MultiSample Set|Velocity Layers|0|Object|Wave Sequence";

// Lane -1 is the timing lane and 0 upwards are the value lanes: stepListPath (1) ends in "|Value
// Lanes|1|Object|Step List". The row of a value lane in the editor is one higher, since the timing
// row comes first.
std::string stepListPath (int valueLane)
{
    return valueLane < 0 ? waveSequencePath + "|Timing Lane|Step List"
                         : waveSequencePath + "|Value Lanes|" + std::to_string (valueLane) + "|Object|Step List";
}

// Waits without blocking the message thread: between two checks it runs the JUCE dispatch loop for
// 2 ms, so that callbacks posted to this thread can make the condition true. Call it on the
// message thread only. The condition may run many times, so it should only look, not change
// anything.
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 30000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        // One last check after the deadline, so that false means the condition still did not hold
        // at the end.
        if (juce::Time::getMillisecondCounter() > end)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

/** The lane editor with six rows of cells. */
class BenchSequencerEditor : public SequencerComponent
{
public:
    BenchSequencerEditor (DatabasePopupOwner& owner, ModulationManagerComponent* manager, WaveSequenceParameterModel& wave)
        : SequencerComponent (owner, manager, wave, 0)
    {
        // Made before the rows, each of which takes a reference to it.
        stepLists = std::make_unique<SequencerStepListsComponent> (nullptr, 55, true);
        // The order counts: index 0 is the timing lane, repaintAfterRemoteStepChange() takes the
        // pitch lane from rows[2], and the fixture waits on rows.back(), the step sequencer.
        rows.push_back (std::make_unique<TimingStepListComponent> (manager, *stepLists, wave.getTimingLaneModel()));
        rows.push_back (std::make_unique<PitchStepListComponent> (manager, *stepLists, wave.getSampleLaneModel()));
        rows.push_back (std::make_unique<PitchStepListComponent> (manager, *stepLists, wave.getPitchLaneModel()));
        rows.push_back (std::make_unique<ShapeStepListComponent> (manager, *stepLists, wave.getShapeLaneModel()));
        rows.push_back (std::make_unique<PitchStepListComponent> (manager, *stepLists, wave.getGateLaneModel()));
        rows.push_back (std::make_unique<StepSeqStepListComponent> (nullptr, manager, *stepLists, wave.getStepSequencerLaneModel()));

        for (auto& row : rows)
        {
            row->setDelegate (this);
            stepLists->addRow (row.get());
            stepLists->addAndMakeVisible (*row);
        }

        // With false the viewport does not delete the component it shows; stepLists keeps the
        // ownership.
        viewport->setViewedComponent (stepLists.get(), false);
        stepLists->selectLane (0);
        setZoom (1);
    }

    // The rows go first, while the step lists they refer to still exist.
    ~BenchSequencerEditor() override { rows.clear(); }

    std::vector<std::unique_ptr<SequencerStepListComponentBase>> rows;
};

/** A panel that shows routed connections, so that the manager's poll asks for them. */
class RoutedConnections : public ComponentWithModulationsBase
{
public:
    // The connections belong to the model; the panel holds bare pointers and has to go before the
    // model is unbound.
    RoutedConnections (ModulationManagerComponent* manager, juce::Array<ParameterConnection*> routed)
        : ComponentWithModulationsBase (manager), connections (std::move (routed))
    {
    }
    // Appends to the caller's array and leaves what is already in it.
    void getModulatableConnections (juce::Array<ParameterConnection*>& out) override { out.addArray (connections); }

    juce::Array<ParameterConnection*> connections;
};

/** The instrument, the bound model, a second client, the editor on the desktop and its manager. */
struct Fixture
{
    // Each early return leaves ready false, and the benchmarks then return before they touch the
    // editor, which may be null. The set-up goes in steps that wait for each other: connect, bind
    // the model, switch the oscillator, fill the lanes, show the editor.
    explicit Fixture (benchmark::State& state) : testInstrument()
    {
        auto client = connectToTestInstrument (state, testInstrument, "Sequence Editor");
        reader = connectToTestInstrument (state, testInstrument, "Sequence Editor Reader");

        if (client == nullptr || reader == nullptr || ! client->checkpoint (30000))
            return;

        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // From here on the context owns the client, which is reached through getClient().
        context = std::make_unique<BenchEditorContext> (std::move (client));
        context->initialise ("Sequence Editor Bench", "1.0");
        model.setContext (context.get());
        model.rebindObjects (context->getClient()->getObject ("|"));
        manager = std::make_unique<EditorLibrarianModulationManagerComponent> (model.getPerformance(), nullptr);
        // animationFrame() calls timerCallback() itself, once per frame, in place of a timer.
        manager->setRefreshRate (0);

        auto& osc = model.getPerformance().getLayerModel (0).getProgram().getPatch().getOscillatorModel();
        // Index 1 selects the wave sequence. The switch is not finished when this call returns, so
        // the wait below looks for a lane connection that has got its object.
        osc.getConnection ("Type")->setIndex (1);
        auto& wave = osc.getWaveSequenceModel();
        if (! runUntil ([&] { return wave.getTimingLaneModel().getConnection ("Speed (Tempo)")->getObject() != nullptr; }))
        {
            state.SkipWithError ("the oscillator did not switch to the wave sequence");
            return;
        }

        // Six lanes of 64 steps.
        reader->checkpoint (30000);
        // Only what a list lacks is added: one with a single step gets 63 more, from index 1. The
        // steps are made through the second client, so the bound model learns of them from the
        // instrument.
        for (int lane = -1; lane < 5; ++lane)
            if (auto steps = reader->getObject (stepListPath (lane)); steps != nullptr && steps->getNumChildren() < 64)
                steps->createChildren ((int) steps->getNumChildren(), 64 - (int) steps->getNumChildren(), Corvane::ChangeType::userAction);
        reader->checkpoint (30000);

        // Steps count from 0, so 63 is the last of the 64.
        if (! runUntil ([&] { return wave.getStepSequencerLaneModel().getStepListModel().getStepConnection (1, 63).getObject() != nullptr; }))
        {
            state.SkipWithError ("the wave sequence did not bind");
            return;
        }

        editor = std::make_unique<BenchSequencerEditor> (owner, manager.get(), wave);
        editor->setSize (1400, 360);
        // Set before addToDesktop(), which reads it to decide whether the window is
        // semi-transparent.
        editor->setOpaque (true);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ready = runUntil ([&] { return editor->isShowing() && editor->rows.back()->getNumSteps() == 64; });
        if (! ready)
            state.SkipWithError ("the editor did not show six lanes of 64 steps");
    }

    // Users go before what they use: the panel and the editor before their manager, the manager
    // before the model is unbound, and the context with its client last. After an early return
    // some of these pointers are still null, and resetting them does nothing.
    ~Fixture()
    {
        routedPanel.reset();
        editor.reset();
        manager.reset();
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
        context.reset();
        // JUCE keeps only a pointer to the default look and feel, and this one ends with the
        // fixture.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    WaveSequenceParameterModel& wave()
    {
        return model.getPerformance().getLayerModel (0).getProgram().getPatch().getOscillatorModel().getWaveSequenceModel();
    }

    /** Routes source 835 to up to count step parameters of the pitch and step-sequencer lanes;
        the number of connections routed. */
    int addRoutings (int count)
    {
        juce::Array<ParameterConnection*> routed;
        auto* patch = &model.getPerformance().getLayerModel (0).getProgram().getPatch();
        juce::Array<ParameterConnection*> candidates;
        // These four filter parameters are taken first, then the pitch and step-sequencer steps in
        // turn. For a count of 31 with no candidate passed over, that makes 4 filter parameters,
        // pitch steps 0 to 13 and step-sequencer steps 0 to 12.
        for (const char* name : { "Cutoff", "Resonance", "Input Trim", "Output Level" })
            candidates.add (patch->getFilterModel().getConnection (name));
        for (int step = 0; step < 64; ++step)
        {
            candidates.add (&wave().getPitchLaneModel().getStepListModel().getStepConnection (1, step));
            candidates.add (&wave().getStepSequencerLaneModel().getStepListModel().getStepConnection (1, step));
        }

        for (auto* c : candidates)
        {
            if (routed.size() >= count)
                break;
            if (c == nullptr || c->getObject() == nullptr)
                continue;
            const int before = c->getNumModulations();
            c->addModulation (835);
            // A routing counts only once it shows in the connection's own valid list. One that
            // takes longer than 3 seconds is left out and the next candidate is tried, so the
            // result can be below count.
            if (runUntil ([&] { return c->getNumModulations() > before && c->isModulationListValid(); }, 3000))
                routed.add (c);
        }

        routedPanel = std::make_unique<RoutedConnections> (manager.get(), routed);
        routedPanel->setSize (10, 10);
        // As a child of the showing editor the panel is showing too, which makes its connections
        // part of the manager's poll.
        editor->addAndMakeVisible (*routedPanel);
        return routed.size();
    }

    /** Paints what is waiting to be painted, as the next frame of the window would. */
    void paintPending()
    {
        // Paints at once instead of leaving it to the message loop, so that the painting falls
        // inside the timed iteration.
        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    // Declared first and therefore destroyed last, after the clients connected to it.
    CorvaneTest::TestInstrumentFixture testInstrument;
    std::unique_ptr<Corvane::Client> reader;
    CommonLookAndFeel lookAndFeel;
    std::unique_ptr<BenchEditorContext> context;
    Corvane::Sonavex::SonavexParameterModel model;
    DatabasePopupOwner owner;
    std::unique_ptr<EditorLibrarianModulationManagerComponent> manager;
    std::unique_ptr<BenchSequencerEditor> editor;
    std::unique_ptr<RoutedConnections> routedPanel;
    bool ready = false;
};

void animationFrame (benchmark::State& state)
{
    initialiseBenchGui();
    Fixture f (state);
    if (! f.ready)
        return;

    // The number actually routed, to be read along with the time, since the poll's work depends on
    // it.
    state.counters["routed connections"] = f.addRoutings (31);
    // Paints what the set-up left waiting, so that the first timed frame does not pay for it.
    f.paintPending();
    int step = 0;

    for (auto _ : state)
    {
        // The playing steps move every frame, as they do while a note plays.
        f.manager->timerCallback();
        // A copy: only the current steps change, and the other fields go back as the manager gave
        // them.
        Corvane::CommonProduct::CommonProductClient::SequencerLaneStatus status = f.manager->getLaneStatus (0);
        for (int lane = 0; lane < 6; ++lane)
            status[(size_t) lane].currentStep = step;
        f.manager->setLaneStatus (0, status);
        f.editor->layoutChanged();
        f.paintPending();
        // The 100 iterations run through steps 0 to 63 and then 0 to 35.
        step = (step + 1) % 64;
    }
}
// Wall-clock time, because CPU time would leave out the waiting for the instrument's process.
BENCHMARK (animationFrame)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (100);

void repaintAfterRemoteStepChange (benchmark::State& state)
{
    initialiseBenchGui();
    Fixture f (state);
    if (! f.ready)
        return;

    // The path and the cell below name the same step: value lane 1 is row 2, the pitch lane.
    auto transpose = f.reader->getObject (stepListPath (1) + "|20|Transpose");
    auto& cell = f.editor->rows[2]->getStep (20);
    f.paintPending();
    int value = 1;

    for (auto _ : state)
    {
        // From the other client's write to the painted row: includes the trip through the instrument.
        transpose->setValue (Corvane::Value::makeInt (value), Corvane::ChangeType::userAction);
        // The dispatch loop runs in slices of 2 ms, so a change can be noticed up to about that
        // much after it arrived.
        if (! runUntil ([&] { return cell.getConnection()->getIndex() == value; }))
        {
            state.SkipWithError ("the change did not arrive");
            return;
        }
        f.paintPending();
        // Goes from 1 to 12 and back to 1. Two writes in a row never carry the same value, so the
        // wait cannot be met by the step's previous one.
        value = value % 12 + 1;
    }
}
BENCHMARK (repaintAfterRemoteStepChange)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);

void paintSixRowsAtZoomOne (benchmark::State& state)
{
    initialiseBenchGui();
    Fixture f (state);
    if (! f.ready)
        return;

    auto& rows = *f.editor->getStepLists();
    // The image has the size of the whole step lists, not of the part the viewport shows. A JUCE
    // image needs at least one pixel each way.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, rows.getWidth()), juce::jmax (1, rows.getHeight()), true);
    state.counters["width"] = rows.getWidth();
    state.counters["height"] = rows.getHeight();

    for (auto _ : state)
    {
        juce::Graphics g (image);
        // Draws the component and its children straight into the image, whether or not a repaint
        // is pending.
        rows.paintEntireComponent (g, true);
        // Makes the compiler treat the painted pixels as read, so that it keeps the writes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK (paintSixRowsAtZoomOne)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
} // namespace
