#pragma once

// Layer A's wave sequence bound to the running test instrument, with a lane editor over it whose
// rows are the common lane rows (Timing, Pitch, Shape, Step Seq) and a second client that reads
// back what the editor wrote.

#include "BoundProductModelTest.h"
#include "EditorTestEnvironment.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Sequencer/LaneEditComponent.h"
#include "common/Sequencer/PitchLaneEditComponent.h"
#include "common/Sequencer/PitchStepEditComponent.h"
#include "common/Sequencer/PitchStepListComponent.h"
#include "common/Sequencer/SequencerComponent.h"
#include "common/Sequencer/ShapeLaneEditComponent.h"
#include "common/Sequencer/ShapeStepEditComponent.h"
#include "common/Sequencer/ShapeStepListComponent.h"
#include "common/Sequencer/StepSeqLaneEditComponent.h"
#include "common/Sequencer/StepSeqStepEditComponent.h"
#include "common/Sequencer/StepSeqStepListComponent.h"
#include "common/Sequencer/TimingLaneEditComponent.h"
#include "common/Sequencer/TimingStepEditComponent.h"
#include "common/Sequencer/TimingStepListComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include "API/Client/RemoteObject.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
using Corvane::Common::SequencerComponent;
using Corvane::Common::SequencerStepListComponentBase;
using Corvane::Common::SequencerStepListsComponent;
using Corvane::Sonavex::WaveSequenceParameterModel;

inline const std::string waveSequencePathA = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|"
                                             "MultiSample Set|Velocity Layers|0|Object|Wave Sequence";

/** The path of a lane's object below layer A's wave sequence, by editor lane index. */
inline std::string lanePath (int lane)
{
    return lane == 0 ? waveSequencePathA + "|Timing Lane" : waveSequencePathA + "|Value Lanes|" + std::to_string (lane - 1) + "|Object";
}

/** A lane editor with the common rows; the sample and gate lanes (the product's) get generic panels. */
class TestSequencerEditor : public SequencerComponent, public juce::DragAndDropContainer
{
public:
    TestSequencerEditor (Corvane::Common::DatabasePopupOwner& owner, Corvane::Common::ModulationManagerComponent* manager,
                         WaveSequenceParameterModel& wave)
        : SequencerComponent (owner, manager, wave, 0)
    {
        stepLists = std::make_unique<SequencerStepListsComponent> (this, 55, true);
        rows.push_back (std::make_unique<Corvane::Common::TimingStepListComponent> (manager, *stepLists, wave.getTimingLaneModel()));
        rows.push_back (std::make_unique<Corvane::Common::PitchStepListComponent> (manager, *stepLists, wave.getPitchLaneModel()));
        rows.push_back (std::make_unique<Corvane::Common::ShapeStepListComponent> (manager, *stepLists, wave.getShapeLaneModel()));
        rows.push_back (std::make_unique<Corvane::Common::StepSeqStepListComponent> (this, manager, *stepLists, wave.getStepSequencerLaneModel()));

        for (auto& row : rows)
        {
            row->setDelegate (this);
            stepLists->addRow (row.get());
            stepLists->addAndMakeVisible (*row);
        }

        viewport->setViewedComponent (stepLists.get(), false);

        laneEditPanels.add (new TimingLaneEditComponent (owner, manager, wave.getTimingLaneModel()));
        laneEditPanels.add (new LaneEditComponent (owner, manager, wave.getSampleLaneModel()));
        laneEditPanels.add (new PitchLaneEditComponent (owner, manager, wave.getPitchLaneModel()));
        laneEditPanels.add (new ShapeLaneEditComponent (owner, manager, wave.getShapeLaneModel()));
        laneEditPanels.add (new LaneEditComponent (owner, manager, wave.getGateLaneModel()));
        laneEditPanels.add (new StepSeqLaneEditComponent (owner, manager, wave.getStepSequencerLaneModel()));

        stepEditPanels.add (new TimingStepEditComponent (manager, wave.getTimingLaneModel(), wave.getTimingLaneModel().getStepModel()));
        stepEditPanels.add (new StepEditComponentWithProbability (manager, wave.getSampleLaneModel(), wave.getSampleLaneModel().getStepModel()));
        stepEditPanels.add (new PitchStepEditComponent (manager, wave.getPitchLaneModel(), wave.getPitchLaneModel().getStepModel()));
        stepEditPanels.add (new ShapeStepEditComponent (manager, wave.getShapeLaneModel(), wave.getShapeLaneModel().getStepModel()));
        stepEditPanels.add (new StepEditComponentWithProbability (manager, wave.getGateLaneModel(), wave.getGateLaneModel().getStepModel()));
        stepEditPanels.add (new StepSeqStepEditComponent (manager, wave.getStepSequencerLaneModel(),
                                                          wave.getStepSequencerLaneModel().getStepModel()));

        for (auto* panel : laneEditPanels)
            addChildComponent (panel);
        for (auto* panel : stepEditPanels)
            addChildComponent (panel);

        stepLists->selectLane (0);
        setZoom (4);
    }

    ~TestSequencerEditor() override
    {
        rows.clear();
    }

    /** The row of an editor lane index (0, 2, 3 or 5). */
    SequencerStepListComponentBase& row (int lane) const
    {
        for (auto& r : rows)
            if (r->getLaneIndex() == lane)
                return *r;
        throw std::out_of_range ("no row");
    }

    std::vector<std::unique_ptr<SequencerStepListComponentBase>> rows;
};

/** The fixture: the instrument, the bound model with a clipboard and commands, the lanes given
    steps by the second client, and the editor at 1400 x 360. */
class SequencerEditorTestBase : public BoundProductModelTest<>
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundProductModelTest::SetUp();
        if (HasFatalFailure())
            return;

        context->initialise ("Sequencer Editor Tests", "1.0");
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        auto& osc = model.getPerformance().getLayerModel (0).getProgram().getPatch().getOscillatorModel();
        osc.getConnection ("Type")->setIndex (1);
        ASSERT_TRUE (eventually ([&] { return wave().getTimingLaneModel().getConnection ("Speed (Tempo)")->getObject() != nullptr; }));
    }

    void TearDown() override
    {
        editor.reset();
        keptObjects.clear();
        BoundProductModelTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** Layer A's wave sequence. */
    WaveSequenceParameterModel& wave()
    {
        return model.getPerformance().getLayerModel (0).getProgram().getPatch().getOscillatorModel().getWaveSequenceModel();
    }

    /** Lets a lane hold count steps (the second client adds or removes them) and waits until the row counts them. */
    void setStepCount (int lane, int count)
    {
        auto steps = reader->getObject (lanePath (lane) + "|Step List");
        ASSERT_NE (steps, nullptr) << lane;
        ASSERT_TRUE (reader->checkpoint (30000));
        const int now = (int) steps->getNumChildren();
        if (now < count)
            steps->createChildren (now, count - now, Corvane::ChangeType::userAction);
        else if (now > count)
            steps->deleteChildren (count, now - count, Corvane::ChangeType::userAction);
        ASSERT_TRUE (reader->checkpoint (30000));
        if (editor != nullptr)
        {
            ASSERT_TRUE (eventually ([&] { return editor->row (lane).getNumSteps() == count; })) << editor->row (lane).getNumSteps();
        }
    }

    /** Builds the editor. */
    TestSequencerEditor& makeEditor()
    {
        editor = std::make_unique<TestSequencerEditor> (owner, &manager, wave());
        editor->setSize (1400, 360);
        return *editor;
    }

    /** The reader's proxy of a step parameter of a lane. */
    Corvane::ObjectReference<Corvane::RemoteObject> stepValue (int lane, int step, const std::string& name)
    {
        return reader->getObject (lanePath (lane) + "|Step List|" + std::to_string (step) + "|" + name);
    }

    /** The number of steps the instrument holds in a lane, read by the second client. */
    int instrumentSteps (int lane)
    {
        reader->checkpoint (30000);
        auto steps = reader->getObject (lanePath (lane) + "|Step List");
        return steps != nullptr ? (int) steps->getNumChildren() : -1;
    }

    /** The undo manager of a lane's step list as the second client sees it. */
    Corvane::UndoManagerBase* undoManagerOf (int lane)
    {
        auto steps = reader->getObject (lanePath (lane) + "|Step List");
        if (steps == nullptr)
            return nullptr;
        keptObjects.push_back (steps);
        return steps->getUndoManager();
    }

    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
    std::unique_ptr<TestSequencerEditor> editor;
    std::vector<Corvane::ObjectReference<Corvane::RemoteObject>> keptObjects;
};
} // namespace CorvaneEditorTest
