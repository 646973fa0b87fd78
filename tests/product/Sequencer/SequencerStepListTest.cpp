// The step rows of layer A's wave sequence bound to the running test instrument: selection across
// lanes, the step editing commands with their undo transactions, the handles, and what a second
// client changes.

#include "DesktopInput.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "SequencerEditorTestBase.h"

#include "common/Parameter/ModulationParameters.h"
#include "common/Sequencer/EditableStartEndHandle.h"
#include "common/Sequencer/SelectLaneButton.h"
#include "common/Sequencer/SequencerStepComponentBase.h"
#include "common/Widgets/Knob.h"

#include "Undo/UndoManagerBase.h"

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::SequencerStepComponentBase;

/** A press and release (or, with dragTo, a drag in between) delivered to a component as JUCE would. */
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods, juce::Point<float> downAt, bool dragged)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time::getCurrentTime(), downAt, juce::Time::getCurrentTime(), 1, dragged);
}

void click (juce::Component& c, juce::ModifierKeys mods = {})
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEvent (c, centre, mods.withFlags (juce::ModifierKeys::leftButtonModifier), centre, false));
    c.mouseUp (mouseEvent (c, centre, mods, centre, false));
}

std::vector<int> selectedSteps (SequencerStepListComponentBase& row)
{
    std::vector<int> selected;
    for (int i = 0; i < 64; ++i)
        if (row.getStep (i).isSelected())
            selected.push_back (i);
    return selected;
}

class SequencerStepListTest : public SequencerEditorTestBase
{
protected:
    /** Runs a row command as the command manager would. */
    bool perform (SequencerStepListComponentBase& row, int command)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (command);
        return row.perform (info);
    }

    /** Whether a command is enabled now, and its name. */
    std::pair<bool, juce::String> info (SequencerStepListComponentBase& row, int command)
    {
        juce::ApplicationCommandInfo result (command);
        row.getCommandInfo (command, result);
        return { (result.flags & juce::ApplicationCommandInfo::isDisabled) == 0, result.shortName };
    }

    /** Writes a pitch step's Transpose through the second client. */
    void setTranspose (int step, int value) { setValueAndWait (*reader, lanePath (2) + "|Step List|" + std::to_string (step) + "|Transpose", value); }

    /** Reads a pitch step's Transpose back through the second client. */
    int transposeOf (int step)
    {
        reader->checkpoint (30000);
        auto object = stepValue (2, step, "Transpose");
        return object != nullptr ? (int) object->getValue().toInt64() : -999;
    }
};
} // namespace

TEST_F (SequencerStepListTest, ClicksAcrossLanesSelectAsPlainShiftAndCtrlAsk)
{
    setStepCount (2, 16);
    setStepCount (3, 16);
    auto& e = makeEditor();
    auto& pitch = e.row (2);
    auto& shape = e.row (3);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 16 && shape.getNumSteps() == 16; }));

    // Plain click on lane A while cells of lane B are selected: only the clicked cell.
    click (shape.getStep (4));
    click (pitch.getStep (2));
    EXPECT_EQ (selectedSteps (shape), std::vector<int> {});
    EXPECT_EQ (selectedSteps (pitch), std::vector<int> { 2 });

    // Shift on a lane without a selection starts at 0; after a click on 8 it adds 5..8 and keeps others.
    click (shape.getStep (5), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (selectedSteps (shape), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (selectedSteps (pitch), std::vector<int> {});
    click (pitch.getStep (12));
    click (pitch.getStep (14), juce::ModifierKeys::commandModifier);
    click (pitch.getStep (8), juce::ModifierKeys::commandModifier);
    click (pitch.getStep (5), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (selectedSteps (pitch), (std::vector<int> { 5, 6, 7, 8, 12, 14 }));

    // Ctrl on the only selected step selects the lane instead: the lane panel shows.
    click (pitch.getStep (3));
    ASSERT_TRUE (e.getStepEditPanel (2)->isVisible());
    click (pitch.getStep (3), juce::ModifierKeys::commandModifier);
    EXPECT_EQ (selectedSteps (pitch), std::vector<int> {});
    EXPECT_TRUE (e.getLaneEditPanel (2)->isVisible());
    EXPECT_FALSE (e.getStepEditPanel (2)->isVisible());
    EXPECT_TRUE (pitch.getLaneButton()->getToggleState());

    // A step beyond the lane's length cannot be selected; Left on 0 and Right on the last step keep the key.
    click (pitch.getStep (20));
    EXPECT_EQ (selectedSteps (pitch), std::vector<int> {});
    click (pitch.getStep (0));
    EXPECT_FALSE (pitch.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    click (pitch.getStep (15));
    EXPECT_FALSE (pitch.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (selectedSteps (pitch), std::vector<int> { 15 });
    EXPECT_TRUE (pitch.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (selectedSteps (pitch), std::vector<int> { 14 });
}

TEST_F (SequencerStepListTest, AddDeleteCutCopyPasteAndInsertChangeTheLaneAsOneNamedUndoStep)
{
    setStepCount (2, 4);
    auto& e = makeEditor();
    auto& pitch = e.row (2);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 4; }));
    runMessageLoopFor (500); // the lane's last change notification clears the selection
    setTranspose (3, 7);
    auto* undo = undoManagerOf (2);
    ASSERT_NE (undo, nullptr);

    // Add copies the last step.
    click (pitch.getStep (3));
    EXPECT_TRUE (perform (pitch, SequencerStepListComponentBase::addStepCommand));
    EXPECT_TRUE (eventually ([&] { return instrumentSteps (2) == 5 && transposeOf (4) == 7; })) << instrumentSteps (2);
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Add Step"; })) << undo->getUndoDescription();
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 5; }));
    runMessageLoopFor (500); // the lane's last change notification clears the selection

    // Copy leaves the lane unchanged; Paste of another step type is disabled.
    click (pitch.getStep (3));
    click (pitch.getStep (4), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (info (pitch, SequencerStepListComponentBase::copyCommand).second, "Copy Steps");
    EXPECT_EQ (info (pitch, SequencerStepListComponentBase::cutCommand).second, "Cut Steps");
    EXPECT_FALSE (info (pitch, SequencerStepListComponentBase::soloCommand).first);
    EXPECT_TRUE (perform (pitch, SequencerStepListComponentBase::copyCommand));
    EXPECT_EQ (instrumentSteps (2), 5);
    EXPECT_TRUE (info (pitch, SequencerStepListComponentBase::pasteCommand).first);
    EXPECT_EQ (info (pitch, SequencerStepListComponentBase::pasteCommand).second, "Paste Steps");
    EXPECT_FALSE (info (e.row (3), SequencerStepListComponentBase::pasteCommand).first);
    EXPECT_FALSE (info (e.row (3), SequencerStepListComponentBase::insertBeforeCommand).first);

    // Insert Before step 1 puts the two held steps there.
    click (pitch.getStep (1));
    EXPECT_TRUE (perform (pitch, SequencerStepListComponentBase::insertBeforeCommand));
    EXPECT_TRUE (eventually ([&] { return instrumentSteps (2) == 7 && transposeOf (1) == 7 && transposeOf (2) == 7 && transposeOf (3) == 0; }))
        << instrumentSteps (2) << " " << transposeOf (1) << " " << transposeOf (2) << " " << transposeOf (3);
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Paste Before"; })) << undo->getUndoDescription();

    // One undo takes the whole insert back.
    ASSERT_TRUE (undo->undo());
    EXPECT_TRUE (eventually ([&] { return instrumentSteps (2) == 5; })) << instrumentSteps (2);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 5; }));
    runMessageLoopFor (500); // the lane's last change notification clears the selection

    // Cut of two steps: plural name, the lane shrinks, the step before is selected.
    click (pitch.getStep (1));
    click (pitch.getStep (2), juce::ModifierKeys::commandModifier);
    EXPECT_TRUE (perform (pitch, SequencerStepListComponentBase::cutCommand));
    EXPECT_TRUE (eventually ([&] { return instrumentSteps (2) == 3; })) << instrumentSteps (2);
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Cut Steps"; })) << undo->getUndoDescription();

    // Delete with step 0 selected deletes one step; a delete of every step does nothing.
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 3; }));
    runMessageLoopFor (500); // the lane's last change notification clears the selection
    click (pitch.getStep (0));
    EXPECT_EQ (info (pitch, SequencerStepListComponentBase::deleteCommand).second, "Delete Step");
    EXPECT_TRUE (perform (pitch, SequencerStepListComponentBase::deleteCommand));
    EXPECT_TRUE (eventually ([&] { return instrumentSteps (2) == 2; })) << instrumentSteps (2);
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Delete Step"; })) << undo->getUndoDescription();
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 2; }));
    runMessageLoopFor (500); // the lane's last change notification clears the selection
    click (pitch.getStep (0));
    click (pitch.getStep (1), juce::ModifierKeys::shiftModifier);
    EXPECT_FALSE (perform (pitch, SequencerStepListComponentBase::deleteCommand));
    EXPECT_EQ (instrumentSteps (2), 2);

    // Paste with nothing selected appends the held steps to the lane.
    pitch.clearStepSelection();
    EXPECT_TRUE (perform (pitch, SequencerStepListComponentBase::pasteCommand));
    EXPECT_TRUE (eventually ([&] { return instrumentSteps (2) == 4; })) << instrumentSteps (2);
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Paste Steps"; })) << undo->getUndoDescription();
}

TEST_F (SequencerStepListTest, InsertsAndAddsNeverMakeMoreThanSixtyFourSteps)
{
    setStepCount (2, 64);
    auto& e = makeEditor();
    auto& pitch = e.row (2);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 64; }));
    for (int step = 0; step < 8; ++step)
        setTranspose (step, step + 1);
    setTranspose (60, 11);
    setTranspose (63, 5);
    ASSERT_TRUE (eventually ([&] { return pitch.getStep (63).getConnection()->getIndex() == 5; }));

    EXPECT_FALSE (info (pitch, SequencerStepListComponentBase::addStepCommand).first);
    EXPECT_FALSE (perform (pitch, SequencerStepListComponentBase::addStepCommand));
    EXPECT_FALSE (pitch.getAddStepButton()->isVisible());

    // Insert After the last step is disabled.
    click (pitch.getStep (0));
    click (pitch.getStep (7), juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (perform (pitch, SequencerStepListComponentBase::copyCommand));
    click (pitch.getStep (63));
    EXPECT_FALSE (info (pitch, SequencerStepListComponentBase::insertAfterCommand).first);
    EXPECT_EQ (instrumentSteps (2), 64);

    // Insert Before step 60 with 8 held steps drops the last 4 and inserts the first 4 held ones.
    click (pitch.getStep (60));
    ASSERT_TRUE (info (pitch, SequencerStepListComponentBase::insertBeforeCommand).first);
    EXPECT_TRUE (perform (pitch, SequencerStepListComponentBase::insertBeforeCommand));
    EXPECT_TRUE (eventually ([&] {
        return instrumentSteps (2) == 64 && transposeOf (60) == 1 && transposeOf (61) == 2 && transposeOf (62) == 3 && transposeOf (63) == 4;
    })) << instrumentSteps (2) << " " << transposeOf (60) << " " << transposeOf (63);
    auto* undo = undoManagerOf (2);
    ASSERT_NE (undo, nullptr);
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Paste Before"; })) << undo->getUndoDescription();
    EXPECT_TRUE (eventually ([&] { return pitch.getNumSteps() == 64 && selectedSteps (pitch) == std::vector<int> { 60, 61, 62, 63 }; }));

    // One undo brings back the dropped steps and their values.
    ASSERT_TRUE (undo->undo());
    EXPECT_TRUE (eventually ([&] { return instrumentSteps (2) == 64 && transposeOf (60) == 11 && transposeOf (63) == 5; }))
        << instrumentSteps (2) << " " << transposeOf (60) << " " << transposeOf (63);
}

TEST_F (SequencerStepListTest, SoloStepMovesTheSoloAndClearsItElsewhere)
{
    setStepCount (2, 8);
    setStepCount (5, 8);
    auto& e = makeEditor();
    auto& pitch = e.row (2);
    auto& seq = e.row (5);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 8 && seq.getNumSteps() == 8; }));
    auto soloOf = [&] (int lane)
    {
        reader->checkpoint (30000);
        auto object = reader->getObject (lanePath (lane) + "|Sequence Control|Solo Step Index");
        return object != nullptr ? (int) object->getValue().toInt64() : -999;
    };

    click (pitch.getStep (3));
    perform (pitch, SequencerStepListComponentBase::soloCommand);
    EXPECT_TRUE (eventually ([&] { return soloOf (2) == 3; })) << soloOf (2);

    click (seq.getStep (5));
    perform (seq, SequencerStepListComponentBase::soloCommand);
    EXPECT_TRUE (eventually ([&] { return soloOf (5) == 5 && soloOf (2) == -1; })) << soloOf (5) << " " << soloOf (2);

    // Solo Step on the soloed step removes it.
    ASSERT_TRUE (eventually ([&] { return info (seq, SequencerStepListComponentBase::soloCommand).first; }));
    perform (seq, SequencerStepListComponentBase::soloCommand);
    EXPECT_TRUE (eventually ([&] { return soloOf (5) == -1; })) << soloOf (5);
}

TEST_F (SequencerStepListTest, DraggingTheLoopEndHandleMovesItByWholeStepWidths)
{
    setStepCount (2, 16);
    auto& e = makeEditor();
    auto& pitch = e.row (2);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 16; }));
    auto loopEnd = reader->getObject (lanePath (2) + "|Sequence Control|Loop End Step");
    ASSERT_NE (loopEnd, nullptr);
    auto* handle = pitch.getHandle (1);
    ASSERT_NE (handle, nullptr);
    setValueAndWait (*reader, lanePath (2) + "|Sequence Control|End Step", 15);
    setValueAndWait (*reader, lanePath (2) + "|Sequence Control|Loop End Step", 8);
    ASSERT_TRUE (eventually ([&] { return handle->getConnection()->getIndex() == 8; })) << handle->getConnection()->getIndex();
    const int w = pitch.getStepCellWidth();
    ASSERT_GT (w, 0);

    // Left from step 8: 1.6 widths move two steps, 1.4 widths one.
    for (const auto& [widths, moved] : { std::pair { 1.6f, 2 }, { 1.4f, 1 } })
    {
        const int start = handle->getConnection()->getIndex();
        const juce::Point<float> down (4.0f, 4.0f);
        handle->mouseDown (mouseEvent (*handle, down, juce::ModifierKeys::leftButtonModifier, down, false));
        const juce::Point<float> to (down.x - widths * (float) w, 4.0f);
        handle->mouseDrag (mouseEvent (*handle, to, juce::ModifierKeys::leftButtonModifier, down, true));
        handle->mouseUp (mouseEvent (*handle, to, {}, down, true));
        EXPECT_TRUE (eventually ([&] {
            reader->checkpoint (30000);
            return loopEnd->getValue().toInt64() == start - moved && handle->getConnection()->getIndex() == start - moved;
        })) << widths << " from " << start << ": " << loopEnd->getValue().toInt64();
    }
}

TEST_F (SequencerStepListTest, WhatTheSecondClientChangesShowsAtOnce)
{
    setStepCount (0, 64);
    setStepCount (2, 4);
    auto& e = makeEditor();
    auto& timing = static_cast<Corvane::Common::TimingStepListComponent&> (e.row (0));
    auto& pitch = e.row (2);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 4; }));

    // The timing lane's mode swaps every cell between note and time.
    setValueAndWait (*reader, lanePath (0) + "|Mode", 0);
    ASSERT_TRUE (eventually ([&] { return ! timing.isTempoMode(); }));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (timing.getStep (i).getConnection(), &wave().getTimingLaneModel().getStepListModel().getStepConnection (1, i)) << i;
    setValueAndWait (*reader, lanePath (0) + "|Mode", 1);
    ASSERT_TRUE (eventually ([&] { return timing.isTempoMode(); }));
    EXPECT_EQ (timing.getStep (63).getConnection(), &wave().getTimingLaneModel().getStepListModel().getStepConnection (2, 63));

    // A step the second client adds appears bound in its row; a value it writes reaches the cell.
    setStepCount (2, 5);
    EXPECT_TRUE (pitch.getStep (4).isBound());
    setTranspose (4, 9);
    EXPECT_TRUE (eventually ([&] { return pitch.getStep (4).getConnection()->getIndex() == 9; }));

    // A lane-status record lights each row's playing step from its lane's entry.
    Corvane::CommonProduct::CommonProductClient::SequencerLaneStatus status {};
    status[0].currentStep = 7;
    status[2].currentStep = 1;
    status[3].currentStep = 2;
    status[5].currentStep = 4;
    status[6].masterDurationPercentComplete = 0.5f;
    manager.setLaneStatus (0, status);
    e.layoutChanged();
    EXPECT_TRUE (timing.getStep (7).isPlaying());
    EXPECT_TRUE (pitch.getStep (1).isPlaying());
    EXPECT_FALSE (pitch.getStep (0).isPlaying());
    EXPECT_TRUE (e.row (3).getStep (2).isPlaying());
    EXPECT_TRUE (e.row (5).getStep (4).isPlaying());
    EXPECT_FLOAT_EQ (e.getMasterProgress()->getProgress(), 0.5f);
}
TEST_F (SequencerStepListTest, DraggingUpOnAPitchBarWritesTheStepsTransposeAsOneUndoStep)
{
    const PointerLock pointer;
    setStepCount (2, 8);
    setTranspose (2, 0);
    auto& e = makeEditor();
    auto& pitch = e.row (2);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 8 && pitch.getStep (2).getConnection()->getIndex() == 0; }));
    ASSERT_TRUE (showOnDesktop (e, { 20, 20 }));
    auto& cell = pitch.getStep (2);
    const auto from = cell.getLocalBounds().getCentre();

    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (cell, from)));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (cell, from + juce::Point<int> (0, -10 * step))));
    ASSERT_TRUE (xdotool ("mouseup 1"));

    EXPECT_TRUE (eventually ([&] { return transposeOf (2) > 0; })) << transposeOf (2);
    auto* undo = undoManagerOf (2);
    ASSERT_NE (undo, nullptr);
    EXPECT_TRUE (eventually ([&] {
        const juce::String name (undo->getUndoDescription());
        return name.startsWith ("Value Change: ") && name.endsWith ("Transpose");
    })) << undo->getUndoDescription();
    EXPECT_EQ (selectedSteps (pitch), std::vector<int> { 2 });
    e.removeFromDesktop();
}
TEST_F (SequencerStepListTest, ALaneOfFixedLengthKeepsSixtyFourStepsAfterACut)
{
    setStepCount (2, 64);
    for (int step = 0; step < 8; ++step)
        setTranspose (step, step + 1);
    SequencerStepListsComponent fixed (nullptr, 0, false);
    Corvane::Common::PitchStepListComponent pitch (&manager, fixed, wave().getPitchLaneModel());
    fixed.addRow (&pitch);
    fixed.addAndMakeVisible (pitch);
    fixed.setSize (1100, 40);
    ASSERT_TRUE (eventually ([&] { return pitch.getStep (63).isBound(); }));
    EXPECT_EQ (pitch.getNumSteps(), 64);
    EXPECT_EQ (pitch.getAddStepButton(), nullptr);

    pitch.selectStep (3);
    pitch.selectStep (5);
    EXPECT_TRUE (pitch.cutSteps (true));
    EXPECT_EQ (selectedSteps (pitch), std::vector<int> { 2 });
    EXPECT_TRUE (eventually ([&] { return transposeOf (3) == 5 && transposeOf (4) == 7; })) << transposeOf (3) << " " << transposeOf (4);
    EXPECT_EQ (instrumentSteps (2), 64);
}

TEST_F (SequencerStepListTest, HoldingAnUnselectedShapeCellOpensItsMenuAndAnEntryWritesTheShape)
{
    const PointerLock pointer;
    setStepCount (3, 8);
    const std::string shapePath = lanePath (3) + "|Step List|2|Shape";
    setValueAndWait (*reader, shapePath, 0);
    auto& e = makeEditor();
    auto& shape = e.row (3);
    auto& cell = shape.getStep (2);
    ASSERT_TRUE (eventually ([&] { return shape.getNumSteps() == 8 && cell.isBound() && cell.getConnection()->getIndex() == 0; }));
    ASSERT_TRUE (showOnDesktop (e, { 20, 20 }));
    const auto at = [] (juce::Component& c) { return screenArguments (c, c.getLocalBounds().getCentre()); };

    // A press released before the hold time selects the cell and opens nothing.
    ASSERT_TRUE (xdotool ("mousemove --sync " + at (shape.getStep (4))));
    ASSERT_TRUE (xdotool ("click 1"));
    runMessageLoopFor (800);
    EXPECT_TRUE (readOpenMenu().empty());
    EXPECT_EQ (selectedSteps (shape), std::vector<int> { 4 });

    // Nor does a press that moves before the hold time, though the button stays down.
    ASSERT_TRUE (xdotool ("mousemove --sync " + at (shape.getStep (5))));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (shape.getStep (5), shape.getStep (5).getLocalBounds().getCentre() + juce::Point<int> (0, -12))));
    runMessageLoopFor (800);
    EXPECT_TRUE (readOpenMenu().empty());
    EXPECT_FALSE (shape.getStep (5).isMenuShowing());
    ASSERT_TRUE (xdotool ("mouseup 1"));

    // Held on an unselected cell, the menu of shapes opens; an entry writes the step's "Shape".
    const auto entry = cell.getConnection()->getItemText (2, false);
    ASSERT_TRUE (xdotool ("mousemove --sync " + at (cell)));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    EXPECT_TRUE (eventually ([&] { return findOpenMenuItem (entry) != nullptr; })) << entry;
    ASSERT_TRUE (xdotool ("mouseup 1"));
    ASSERT_TRUE (eventually ([&] { return findOpenMenuItem (entry) != nullptr; })) << "the menu stays open after the release";
    auto* item = findOpenMenuItem (entry);
    ASSERT_TRUE (xdotool ("mousemove --sync " + at (*item)));
    ASSERT_TRUE (xdotool ("click 1"));
    EXPECT_TRUE (eventually ([&] {
        reader->checkpoint (30000);
        return stepValue (3, 2, "Shape")->getValue().toInt64() == 2;
    })) << stepValue (3, 2, "Shape")->getValue().toInt64();
    EXPECT_TRUE (eventually ([&] { return cell.getConnection()->getIndex() == 2 && ! cell.isMenuShowing(); }));
    e.removeFromDesktop();
}

TEST_F (SequencerStepListTest, TheStepSeqLaneButtonDraggedOntoAKnobAddsARoutingFromItsLane)
{
    const PointerLock pointer;
    auto& e = makeEditor();
    auto* cutoff = model.getPerformance().getLayerModel (0).getProgram().getPatch().getFilterModel().getConnection ("Cutoff");
    ASSERT_NE (cutoff, nullptr);
    Corvane::Common::Knob knob (&manager, cutoff);
    e.addAndMakeVisible (knob);
    knob.setBounds (400, 250, 60, 60);
    ASSERT_TRUE (eventually ([&] { return cutoff->getObject() != nullptr; }));
    ASSERT_TRUE (showOnDesktop (e, { 20, 20 }));
    const int before = cutoff->getNumModulations();

    // Pressed and moved, only the step-sequencer lane's button starts a drag.
    const auto drag = [&] (juce::Component& button, bool drops)
    {
        const auto from = button.getLocalBounds().getCentre();
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (button, from)));
        ASSERT_TRUE (xdotool ("mousedown 1"));
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (button, from + juce::Point<int> (5, 0))));
        EXPECT_EQ (e.isDragAndDropActive(), drops);
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, { 25, 30 })));
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, { 30, 30 })));
        ASSERT_TRUE (xdotool ("mouseup 1"));
        runMessageLoopUntil ([&] { return ! e.isDragAndDropActive(); });
    };
    ASSERT_NO_FATAL_FAILURE (drag (*e.row (2).getLaneButton(), false));
    runMessageLoopFor (300);
    EXPECT_EQ (cutoff->getNumModulations(), before);

    ASSERT_NO_FATAL_FAILURE (drag (*e.row (5).getLaneButton(), true));
    ASSERT_TRUE (eventually ([&] { return cutoff->getNumModulations() == before + 1; })) << cutoff->getNumModulations();
    auto* added = cutoff->getModulationParameters (before);
    ASSERT_NE (added, nullptr);
    EXPECT_TRUE (eventually ([&] {
        auto& source = added->getSource();
        return source.getObject() != nullptr && source.getObject()->getValue().toInt64() == 835;
    }));
    e.removeChildComponent (&knob);
    e.removeFromDesktop();
}

TEST_F (SequencerStepListTest, OnlyTheLanesOwnStepsCountAsSelected)
{
    // Steps 3, 5 and 12 carry the selected flag; a growable lane of ten steps counts two of them,
    // a fixed-length row (all 64 steps exist) counts all three.
    setStepCount (2, 10);
    auto& e = makeEditor();
    auto& growable = e.row (2);
    ASSERT_TRUE (eventually ([&] { return growable.getNumSteps() == 10; }));
    runMessageLoopFor (500); // the lane's last change notification clears the selection

    SequencerStepListsComponent fixed (nullptr, 0, false);
    Corvane::Common::PitchStepListComponent fixedRow (&manager, fixed, wave().getPitchLaneModel());
    fixed.addRow (&fixedRow);
    fixed.addAndMakeVisible (fixedRow);
    fixed.setSize (1100, 40);

    struct Case
    {
        const char* what;
        SequencerStepListComponentBase& row;
        int steps, selected;
        const char* copyNameWithoutStepFive; // step 12 counts only in the fixed row
    };
    const Case cases[] = {
        { "variable length", growable, 10, 2, "Copy Step" },
        { "fixed length", fixedRow, 64, 3, "Copy Steps" },
    };

    for (const auto& c : cases)
    {
        for (const int step : { 3, 5, 12 })
            c.row.getStep (step).setSelected (true);

        EXPECT_EQ (c.row.getNumSteps(), c.steps) << c.what;
        EXPECT_EQ (c.row.getNumSelectedSteps(), c.selected) << c.what;
        EXPECT_EQ (info (c.row, SequencerStepListComponentBase::cutCommand).second, "Cut Steps") << c.what;

        c.row.getStep (5).setSelected (false);
        EXPECT_EQ (info (c.row, SequencerStepListComponentBase::copyCommand).second, c.copyNameWithoutStepFive) << c.what;
        c.row.clearStepSelection();
    }
}
} // namespace CorvaneEditorTest
