// The lane editor over layer A's wave sequence bound to the running test instrument: its state
// after construction, zoom, the master controls' visibility, the step panel's binding and title,
// the worked layouts, and snapshots of the rows.

#include "DesktopInput.h"
#include "PointerLock.h"
#include "SequencerEditorTestBase.h"
#include "Snapshots.h"

#include "common/Sequencer/SelectLaneButton.h"
#include "common/Sequencer/SequencerStepComponentBase.h"

namespace CorvaneEditorTest
{
namespace
{
using R = juce::Rectangle<int>;

// Adds nothing to the base fixture and only gives these tests their own suite name. SetUp does not
// build the editor, so each test calls makeEditor () itself, which lets it write lane contents and
// settings before or after the editor exists.
class SequencerLaneEditorTest : public SequencerEditorTestBase
{
};
} // namespace

TEST_F (SequencerLaneEditorTest, StartsOnTheTimingLaneAtZoomFourAndFollowsTheZoomButtons)
{
    // The constructor selects lane 0 and then sets zoom 4, so the checks up to the first button
    // click read the state it leaves behind.
    auto& e = makeEditor();
    EXPECT_TRUE (e.getLaneEditPanel (0)->isVisible());
    for (int lane = 1; lane < 6; ++lane)
        EXPECT_FALSE (e.getLaneEditPanel (lane)->isVisible()) << lane;
    // Button index and zoom factor run in opposite directions: button 0 is zoom 4, button 1 is
    // zoom 2 and button 2 is zoom 1.
    EXPECT_TRUE (e.getZoomButton (0)->getToggleState());
    EXPECT_FALSE (e.getZoomButton (1)->getToggleState());
    EXPECT_FALSE (e.getZoomButton (2)->getToggleState());
    EXPECT_EQ (e.getStepLists()->getZoomFactor(), 4);
    EXPECT_EQ (e.getDivider().findColour (Corvane::Common::DividerComponent::lineColourId), juce::Colour (0xff8b6bc0));

    // Clicked twice on purpose: the second click on the active button must leave zoom 2 in place
    // and not switch it off. The handler is called directly, with no mouse event, so the toggle
    // states checked below have to come from the editor's own handling.
    e.buttonClicked (e.getZoomButton (1));
    e.buttonClicked (e.getZoomButton (1));
    EXPECT_EQ (e.getStepLists()->getZoomFactor(), 2);
    EXPECT_FALSE (e.getZoomButton (0)->getToggleState());
    EXPECT_TRUE (e.getZoomButton (1)->getToggleState());
    EXPECT_FALSE (e.getZoomButton (2)->getToggleState());

    // The factor already set keeps the size and only lays the rows out again.
    auto& lists = *e.getStepLists();
    // Moving the first row 7 pixels down makes the new layout visible. If setZoomFactor returned
    // early on an unchanged factor, the row would still be displaced, while the bounds of the
    // whole list would look right either way.
    const auto listsBounds = lists.getBounds();
    auto* firstRow = lists.getRows()[0];
    const auto rowBounds = firstRow->getBounds();
    firstRow->setBounds (rowBounds.translated (0, 7));
    lists.setZoomFactor (2);
    EXPECT_EQ (lists.getBounds(), listsBounds);
    EXPECT_EQ (firstRow->getBounds(), rowBounds);

    // At zoom 2 with short lanes the rows still cover 32 slots; at zoom 1 always 64.
    EXPECT_EQ (e.getStepLists()->getRequiredWidth (2, false), 32 * 31 + 31 * 1 + 55);
    // 64 slots of 15 pixels, 63 gaps of 1 and the 55 given to the step lists make 960 + 63 + 55 =
    // 1078. Zoom 2 reaches the same total with 32 slots of 31: 992 + 31 + 55.
    EXPECT_EQ (e.getStepLists()->getRequiredWidth (1, true), 1078);
    // Four rows, because the test editor builds rows only for lanes 0, 2, 3 and 5; the sample and
    // gate lanes have panels but no row.
    EXPECT_EQ (e.getStepLists()->getRequiredHeight(), 4 * 39 + 2);
}

TEST_F (SequencerLaneEditorTest, UseMasterAndModeDecideWhichMasterControlsShow)
{
    // One editor lives through all four cases, so each case checks that an open editor follows
    // values written by the second client, not just that it starts correctly.
    auto& e = makeEditor();
    const std::string useMaster = waveSequencePathA + "|Use Master";
    const std::string mode = lanePath (0) + "|Mode";

    // The two values written to the instrument, then the visibility expected of each master
    // control.
    struct Case
    {
        int useMaster, mode;
        bool knob, note, multiplier, progress;
    };
    // Use Master 0 hides all four controls whatever the mode. With Use Master 1, mode 0 shows the
    // knob and mode 1 the note slider with its multiplier, while the progress display depends on
    // Use Master alone.
    for (const auto& c : { Case { 0, 0, false, false, false, false }, Case { 0, 1, false, false, false, false },
                           Case { 1, 0, true, false, false, true }, Case { 1, 1, false, true, true, true } })
    {
        // The two writes arrive one after the other, so going from { 0, 1 } to { 1, 0 } passes
        // through { 1, 1 }. The four visibilities are therefore polled as one condition, which
        // holds only once they all match.
        setValueAndWait (*reader, useMaster, c.useMaster);
        setValueAndWait (*reader, mode, c.mode);
        EXPECT_TRUE (eventually ([&] {
            return e.getDurationKnob().isVisible() == c.knob && e.getDurationNoteSlider().isVisible() == c.note
                && e.getMultiplier().isVisible() == c.multiplier && e.getMasterProgress()->isVisible() == c.progress;
        })) << c.useMaster << " " << c.mode;
        EXPECT_FALSE (e.getMasterLabel().isVisible());
    }
}

TEST_F (SequencerLaneEditorTest, ASelectedStepBindsItsPanelAndASecondOneCoversIt)
{
    // No editor exists yet, so setStepCount waits only for the second client's checkpoint and not
    // for a row. The wait for 20 steps further down makes up for that before step 17 is selected.
    setStepCount (2, 20);
    auto& e = makeEditor();
    auto& pitch = e.row (2);
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 20; }));
    pitch.selectStep (17);
    auto* panel = dynamic_cast<SequencerComponent::StepEditComponentWithProbability*> (e.getStepEditPanel (2));
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    // Sixteen steps share a letter and numbers start at 1: index 17 is 16 + 1, the second step of
    // the second group, hence B2.
    EXPECT_EQ (panel->getTitleLabel().getText(), "Pitch Lane Step B2");
    EXPECT_EQ (panel->getName(), "Pitch Lane Step B2");
    EXPECT_FALSE (panel->getCover().isVisible());
    // Selecting a step points the panel's one step model at that step's path below the lane. The
    // entry is matched by the model's address, so a different model filed under the same path
    // would not count.
    const auto entries = wave().getPitchLaneModel().getSubsectionEntries();
    bool filed = false;
    for (const auto& entry : entries)
        filed = filed || (entry.section == &panel->getStepModel() && entry.relativePath == "Object|Step List|17");
    EXPECT_TRUE (filed);

    // The Transpose knob of the panel now edits step 17.
    auto* transpose = panel->getStepModel().getConnection ("Transpose");
    // The connection has no remote object until the binding completes, so the edit waits for it.
    ASSERT_TRUE (eventually ([&] { return transpose->getObject() != nullptr; }));
    transpose->beginGestureAndSetIndex (5);
    EXPECT_TRUE (eventually ([&] {
        // Each poll synchronises the second client first, so the value read has gone through the
        // instrument and is not the editor's local copy.
        reader->checkpoint (30000);
        return stepValue (2, 17, "Transpose")->getValue().toInt64() == 5;
    }));

    // selectStep adds to the selection: step 17 stays selected, so two steps are now selected, the
    // cover appears and the title loses its step name.
    pitch.selectStep (3);
    EXPECT_TRUE (panel->getCover().isVisible());
    EXPECT_EQ (panel->getCover().getText(), "Multiple Steps Selected");
    EXPECT_EQ (panel->getTitleLabel().getText(), "Pitch Lane Step");

    // Timing step 0 files under "Step List|0" and reads A1.
    e.getStepLists()->clearStepSelectionExcept (-1);
    setStepCount (0, 4);
    // A fatal assertion inside setStepCount leaves only that helper. Repeating the wait here stops
    // the test itself if the row never reaches four steps.
    ASSERT_TRUE (eventually ([&] { return e.row (0).getNumSteps() == 4; }));
    e.row (0).selectStep (0);
    auto* timingPanel = dynamic_cast<SequencerComponent::StepEditComponentWithProbability*> (e.getStepEditPanel (0));
    EXPECT_EQ (timingPanel->getTitleLabel().getText(), "Timing Step A1");
}

TEST_F (SequencerLaneEditorTest, UseMasterRandomOrderAndTheProbabilityKnobWriteTheInstrumentByRealInput)
{
    // Held for the whole test body, because xdotool moves the desktop's real pointer.
    const PointerLock pointer;
    setStepCount (2, 8);
    const std::string useMasterPath = waveSequencePathA + "|Use Master";
    const std::string randomOrderPath = lanePath (2) + "|Sequence Control|Randomization";
    const std::string probabilityPath = lanePath (2) + "|Step List|3|Probability";
    // Known starting values make every later check see a real change: 0 to 1, 0 to 1, and 50 to
    // something higher.
    setValueAndWait (*reader, useMasterPath, 0);
    setValueAndWait (*reader, randomOrderPath, 0);
    setValueAndWait (*reader, probabilityPath, 50);
    const auto valueOf = [&] (const std::string& path)
    {
        // The checkpoint brings the second client up to date before the read. A missing object
        // gives -999, which satisfies none of the checks below.
        reader->checkpoint (30000);
        auto object = reader->getObject (path);
        return object != nullptr ? (int) object->getValue().toInt64() : -999;
    };
    // The assertions return only from this lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to end the test. With --sync the pointer has arrived before the button is pressed.
    const auto clickAt = [&] (juce::Component& c)
    {
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (c, c.getLocalBounds().getCentre())));
        ASSERT_TRUE (xdotool ("click 1"));
    };

    auto& e = makeEditor();
    auto& pitch = e.row (2);
    // The row can know its count before a cell has its remote object, so both are awaited before
    // step 3 is used.
    ASSERT_TRUE (eventually ([&] { return pitch.getNumSteps() == 8 && pitch.getStep (3).isBound(); }));
    ASSERT_TRUE (showOnDesktop (e, { 20, 20 }));

    ASSERT_NO_FATAL_FAILURE (clickAt (e.getUseMasterButton()));
    EXPECT_TRUE (eventually ([&] { return valueOf (useMasterPath) == 1; })) << valueOf (useMasterPath);
    EXPECT_TRUE (eventually ([&] { return e.getMasterProgress()->isVisible(); }));

    // The pitch lane's button shows its panel; its "Random Order" writes the lane's sequence control.
    ASSERT_NO_FATAL_FAILURE (clickAt (*pitch.getLaneButton()));
    auto& lanePanel = static_cast<SequencerComponent::PitchLaneEditComponent&> (*e.getLaneEditPanel (2));
    // The click reaches the editor through the message loop, so the panel must be showing before a
    // position on one of its buttons can be clicked.
    ASSERT_TRUE (eventually ([&] { return lanePanel.isShowing(); }));
    ASSERT_NO_FATAL_FAILURE (clickAt (lanePanel.getRandomOrder()));
    EXPECT_TRUE (eventually ([&] { return valueOf (randomOrderPath) == 1; })) << valueOf (randomOrderPath);

    // A click on step 3 shows its panel; dragging its "Probability" knob up raises the step's value.
    ASSERT_NO_FATAL_FAILURE (clickAt (pitch.getStep (3)));
    auto& stepPanel = static_cast<SequencerComponent::StepEditComponentWithProbability&> (*e.getStepEditPanel (2));
    // Waiting for 50 proves that the knob is bound to step 3 and has its value, so the drag starts
    // from the number that the final check compares with.
    ASSERT_TRUE (eventually ([&] { return stepPanel.isShowing() && stepPanel.getProbability().getWidget().getConnection()->getIndex() == 50; }));
    auto& knob = stepPanel.getProbability().getWidget();
    const auto from = knob.getLocalBounds().getCentre();
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, from)));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    // Four moves of 8 pixels, 32 in all; negative y is up. The check asks only for more than 50,
    // so it does not depend on the knob's sensitivity.
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, from + juce::Point<int> (0, -8 * step))));
    ASSERT_TRUE (xdotool ("mouseup 1"));
    EXPECT_TRUE (eventually ([&] { return valueOf (probabilityPath) > 50; })) << valueOf (probabilityPath);
    // Takes the window off the desktop; the fixture still owns the editor and destroys it in
    // TearDown.
    e.removeFromDesktop();
}

TEST_F (SequencerLaneEditorTest, ThePanelsFollowTheWorkedLayouts)
{
    setValueAndWait (*reader, waveSequencePathA + "|Use Master", 1);
    setValueAndWait (*reader, lanePath (0) + "|Mode", 1);
    // The instrument path says "XFade Type" and the model's connection "Xfade Type"; the wait
    // below uses the latter to see this value arrive.
    setValueAndWait (*reader, lanePath (0) + "|XFade Type", 2);
    auto& e = makeEditor();
    e.setSize (1400, 360);
    ASSERT_TRUE (eventually ([&] { return wave().getTimingLaneModel().getConnection ("Xfade Type")->getIndex() == 2; }));
    // JUCE calls resized () only when the size changes, and 1400 x 360 is already set by
    // makeEditor. The explicit call lays the editor out again with the settings that have arrived.
    e.resized();

    // These unchecked casts rely on the order in which the editor's constructor adds its panels,
    // where the index in each list is the lane index.
    auto& timingLane = static_cast<SequencerComponent::TimingLaneEditComponent&> (*e.getLaneEditPanel (0));
    auto& pitchLane = static_cast<SequencerComponent::PitchLaneEditComponent&> (*e.getLaneEditPanel (2));
    auto& shapeLane = static_cast<SequencerComponent::ShapeLaneEditComponent&> (*e.getLaneEditPanel (3));
    auto& timingStep = static_cast<SequencerComponent::TimingStepEditComponent&> (*e.getStepEditPanel (0));
    auto& shapeStep = static_cast<SequencerComponent::ShapeStepEditComponent&> (*e.getStepEditPanel (3));
    for (auto* panel : { (juce::Component*) &timingLane, (juce::Component*) &pitchLane, (juce::Component*) &shapeLane,
                         (juce::Component*) &timingStep, (juce::Component*) &shapeStep })
    {
        // Gives every panel the same area; resized () is called as well in case the size was
        // already 304 x 240.
        panel->setSize (304, 240);
        panel->resized();
    }

    // Bounds are relative to each component's parent, so panel controls count from their panel's
    // corner and not the editor's. The viewport's width is the 1078 that the rows require at zoom
    // 1.
    const std::pair<juce::Component*, R> expected[] {
        // The lane editor's column.
        { &e.getSequenceSelector(), R (2, 7, 210, 18) },
        { e.getZoomButton (0), R (224, 7, 24, 18) },
        { e.getZoomButton (1), R (248, 7, 24, 18) },
        { e.getZoomButton (2), R (272, 7, 24, 18) },
        { &e.getSyncAllNotesButton(), R (2, 35, 100, 18) },
        { &e.getUseMasterButton(), R (112, 35, 100, 18) },
        { e.getMasterProgress(), R (114, 54, 96, 2) },
        { &e.getDurationKnob(), R (226, 35, 80, 55) },
        { &e.getDurationNoteSlider(), R (238, 35, 55, 42) },
        { &e.getMultiplier(), R (238, 76, 55, 15) },
        { &e.getDivider(), R (4, 92, 300, 1) },
        { e.getViewport(), R (306, 2, 1078, 4 * 39 + 2 + 8) },
        // The generic lane panel and the timing lane's own controls.
        { &timingLane.getNameLabel(), R (0, 0, 100, 18) },
        { &timingLane.getLaneSelector(), R (100, 0, 200, 18) },
        { timingLane.getValueEdit (0), R (0, 23, 60, 29) },
        { timingLane.getValueEdit (1), R (62, 23, 60, 29) },
        { timingLane.getValueEdit (2), R (0, 55, 60, 29) },
        { timingLane.getValueEdit (3), R (62, 55, 60, 29) },
        { &timingLane.getRepeats(), R (124, 23, 60, 69) },
        { &timingLane.getLoopMode(), R (184, 23, 116, 18) },
        { &timingLane.getRandomOrder(), R (184, 43, 116, 18) },
        { &timingLane.getNoteOnAdvance(), R (184, 63, 116, 18) },
        { &timingLane.getModeButton(), R (0, 99, 95, 18) },
        { &timingLane.getCrossfadeType(), R (0, 120, 95, 36) },
        { &timingLane.getSpeedTempo(), R (100, 96, 67, 55) },
        { &timingLane.getSwing(), R (167, 96, 67, 55) },
        { &timingLane.getSwingResolution(), R (234, 96, 67, 44) },
        { &pitchLane.getUseShape(), R (0, 101, 95, 18) },
        { &pitchLane.getFitToScale(), R (105, 101, 140, 17) },
        { &pitchLane.getBaseKey(), R (105, 120, 30, 17) },
        { &pitchLane.getScaleType(), R (137, 120, 108, 17) },
        { &shapeLane.getControlsVolume(), R (0, 101, 120, 18) },
        // Step panels: timing in tempo mode with Xfade Type 2, shape.
        { &timingStep.getNote(), R (1, 25, 55, 42) },
        { &timingStep.getNoteMultiplier(), R (1, 67, 55, 15) },
        { &timingStep.getXfadeNote(), R (58, 25, 63, 42) },
        { &timingStep.getXfadeMultiplier(), R (62, 67, 55, 15) },
        { &timingStep.getFadeIn(), R (123, 23, 56, 69) },
        { &timingStep.getFadeOut(), R (179, 23, 56, 69) },
        { &timingStep.getProbability(), R (235, 23, 67, 69) },
        { &timingStep.getStepType(), R (0, 97, 80, 36) },
        { &shapeStep.getShapeSelector(), R (15, 23, 130, 49) },
        { &shapeStep.getScaleByGate(), R (165, 23, 119, 36) },
        { &shapeStep.getOffset(), R (0, 75, 67, 69) },
        { &shapeStep.getLevel(), R (67, 75, 67, 69) },
        { &shapeStep.getStartPhase(), R (134, 75, 67, 69) },
        { &shapeStep.getProbability(), R (201, 75, 67, 69) },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << component->getBounds().toString();

    // Mode 1 is tempo mode: the tempo controls replace the time controls in both the lane panel
    // and the step panel.
    EXPECT_TRUE (timingLane.getSpeedTempo().isVisible());
    EXPECT_FALSE (timingLane.getSpeedTime().isVisible());
    EXPECT_EQ (timingLane.getModeButton().getButtonText(), "Tempo Mode");
    EXPECT_FALSE (timingStep.getTime().isVisible());
    EXPECT_FALSE (timingStep.getXfadeTime().isVisible());
}

TEST_F (SequencerLaneEditorTest, SnapshotsOfTheRowsAtZoomFourAndOne)
{
    setStepCount (0, 16);
    setStepCount (2, 12);
    setStepCount (3, 16);
    setStepCount (5, 10);
    // The formula cycles through -12, -7, -2, 3 and 8: step 4 gives 20 - 12 = 8, and step 5 wraps
    // to 0 - 12. The bars thus differ from their neighbours and lie on both sides of zero.
    for (int step = 0; step < 12; ++step)
        setValueAndWait (*reader, lanePath (2) + "|Step List|" + std::to_string (step) + "|Transpose", (step * 5) % 25 - 12);
    for (int step = 0; step < 16; ++step)
        setValueAndWait (*reader, lanePath (3) + "|Step List|" + std::to_string (step) + "|Shape", step * 3);
    auto& e = makeEditor();
    ASSERT_TRUE (eventually ([&] { return e.row (3).getNumSteps() == 16 && e.row (5).getNumSteps() == 10; }));
    // Two selected steps put the pitch step panel in its covered state for the pictures.
    e.row (2).selectStep (2);
    e.row (2).selectStep (3);
    // Entries are indexed by editor lane, so the playing steps differ between the timing, pitch
    // and shape rows.
    Corvane::CommonProduct::CommonProductClient::SequencerLaneStatus status {};
    status[0].currentStep = 3;
    status[2].currentStep = 5;
    status[3].currentStep = 6;
    manager.setLaneStatus (0, status);
    e.layoutChanged();

    // Gives pending layout and painting 200 ms to finish, as there is no single condition to wait
    // for before the picture is taken.
    runMessageLoopFor (200);
    snapshot (e, "sequencer-zoom4");
    e.buttonClicked (e.getZoomButton (2));
    runMessageLoopFor (200);
    snapshot (e, "sequencer-zoom1");
    EXPECT_EQ (e.getStepLists()->getZoomFactor(), 1);
}
} // namespace CorvaneEditorTest
