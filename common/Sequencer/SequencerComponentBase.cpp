/*
 * Holds the parts of the sequence editor that do not depend on the concrete controls: listening to
 * the model, zoom, playback display, step retargeting and teardown. Playback state is fetched in
 * layoutChanged(), compared with a cached copy and passed on only when something differs. The
 * listeners are tied to the current model, so any change of model has to be framed by
 * stopListening() and startListening().
 */
#include "common/Sequencer/SequencerComponentBase.h"

#include "common/Parameter/Sequencer/StepNames.h"
#include "common/Sequencer/SequencerStepComponentBase.h"
#include "common/Widgets/DividerComponent.h"

namespace Corvane::Common
{
namespace
{
// The float is compared exactly: the slightest progress counts as a change and lets the display
// move on.
bool sameEntry (const CommonProduct::CommonProductClient::LaneStatus& a, const CommonProduct::CommonProductClient::LaneStatus& b)
{
    return a.numSteps == b.numSteps && a.currentStep == b.currentStep && a.currentSequenceControlStep == b.currentSequenceControlStep
        && a.startStep == b.startStep && a.endStep == b.endStep && a.loopStartStep == b.loopStartStep && a.loopEndStep == b.loopEndStep
        && a.masterDurationPercentComplete == b.masterDurationPercentComplete && a.reserved == b.reserved;
}
} // namespace

SequencerComponentBase::StepEditComponentBase::StepEditComponentBase (ModulationManagerComponent* manager, LaneParameterModel& lane,
                                                                      StepParameterModel& step)
    : ComponentWithModulationsBase (manager), laneModel (&lane), stepModel (&step)
{
}

void SequencerComponentBase::StepEditComponentBase::setModels (LaneParameterModel& lane, StepParameterModel& step)
{
    laneModel = &lane;
    stepModel = &step;
}

void SequencerComponentBase::MasterProgress::setProgress (float newProgress)
{
    // NaN needs its own test, since it is unequal to everything, itself included, and would
    // otherwise be stored and used for the bar's width.
    if (std::isnan (newProgress) || newProgress == progress)
        return;

    progress = newProgress;
    repaint();
}

void SequencerComponentBase::MasterProgress::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff525252));

    if (! isEnabled())
        return;

    // Progress is a fraction of the width: 0.25 of 96 fills 24. Values above 1 are capped when
    // drawing.
    const int filled = (int) (progress * (float) getWidth());
    if (filled != 0)
    {
        g.setColour (juce::Colour (0xff979797));
        g.fillRect (0, 0, juce::jmin (getWidth(), filled), getHeight());
    }
}

SequencerComponentBase::StepListViewport::StepListViewport (SequencerComponentBase& owner) : editor (owner) {}

void SequencerComponentBase::StepListViewport::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c1c));

    auto* lists = editor.getStepLists();
    if (lists == nullptr)
        return;

    const int zoom = lists->getZoomFactor();
    // The height of one whole row with its gaps, so that the coloured lines fall on the top edges
    // of the rows.
    const int pitch = lists->getRowTopGap (zoom) + lists->getRowHeight (zoom) + lists->getRowBottomGap (zoom);
    int y = 0;

    for (auto* row : lists->getRows())
    {
        g.setColour (editor.getLaneColour (row->getLaneIndex()));
        g.fillRect (1, y, juce::jmax (0, getWidth() - 2), y < getHeight() ? 1 : 0);
        y += pitch;
    }
}

SequencerComponentBase::SequencerComponentBase (ModulationManagerComponent* manager, SequencerParameterModel& sequencer, int layer)
    : ComponentWithModulationsBase (manager), model (&sequencer), layerIndex (layer)
{
    for (auto& entry : laneStatusCache)
    {
        entry.numSteps = 0;
        // The value -1 marks "no step", as 0 is a valid step index.
        entry.currentStep = entry.currentSequenceControlStep = entry.startStep = entry.endStep = entry.loopStartStep = entry.loopEndStep = -1;
        entry.masterDurationPercentComplete = 0.0f;
        entry.reserved = 0;
    }

    startListening();
}

SequencerComponentBase::~SequencerComponentBase()
{
    // Comes first so that no parameter change can reach an object that is being taken apart.
    stopListening();

    while (! stepEditPanels.isEmpty())
        stepEditPanels.removeLast();
    while (! laneEditPanels.isEmpty())
        laneEditPanels.removeLast();

    // The viewport lets go of its content before the rows are destroyed, so it is never left with
    // a dangling component.
    if (viewport != nullptr)
        viewport->setViewedComponent (nullptr, false);

    stepLists.reset();
    viewport.reset();

    for (int i = 2; i >= 0; --i)
        zoomButtons[(size_t) i].reset();
}

void SequencerComponentBase::startListening()
{
    if (auto* useMaster = model->getConnection ("Use Master"))
        useMaster->addListener (this);
    if (auto* mode = model->getTimingLaneModel().getConnection ("Mode"))
        mode->addListener (this);
}

void SequencerComponentBase::stopListening()
{
    if (auto* useMaster = model->getConnection ("Use Master"))
        useMaster->removeListener (this);
    if (auto* mode = model->getTimingLaneModel().getConnection ("Mode"))
        mode->removeListener (this);
}

void SequencerComponentBase::setModel (SequencerParameterModel& newModel, int layer)
{
    // Must run before model is replaced, because it looks up the connections through model;
    // afterwards the old ones would keep this listener.
    stopListening();
    layerIndex = layer;
    model = &newModel;

    if (stepLists != nullptr)
        stepLists->rebindLaneModels (newModel);

    startListening();
}

void SequencerComponentBase::setZoom (int zoom)
{
    if (zoomButtons[0] != nullptr && zoomButtons[1] != nullptr && zoomButtons[2] != nullptr)
    {
        // Button 0 stands for factor 4, button 1 for 2 and button 2 for 1, matching
        // buttonClicked(). Without notification, setting the states does not trigger another
        // click.
        zoomButtons[0]->setToggleState (zoom == 4, juce::dontSendNotification);
        zoomButtons[1]->setToggleState (zoom == 2, juce::dontSendNotification);
        zoomButtons[2]->setToggleState (zoom == 1, juce::dontSendNotification);
    }

    if (stepLists != nullptr)
        stepLists->setZoomFactor (zoom);
}

// Compares the current lane status with the last one shown and returns early if nothing changed,
// which saves repaints while idle.
void SequencerComponentBase::layoutChanged()
{
    const auto& status = getLaneStatus();
    bool same = true;

    for (size_t i = 0; i < status.size(); ++i)
        same = same && sameEntry (status[i], laneStatusCache[i]);

    if (same)
        return;

    // Entry 6 supplies the master progress. getMasterProgress() may return null.
    if (auto* progress = getMasterProgress())
        progress->setProgress (status[6].masterDurationPercentComplete);

    if (stepLists != nullptr)
        stepLists->setPlayingSteps (status);

    laneStatusCache = status;
}

void SequencerComponentBase::buttonClicked (juce::Button* button)
{
    if (button == zoomButtons[0].get())
        setZoom (4);
    else if (button == zoomButtons[1].get())
        setZoom (2);
    else if (button == zoomButtons[2].get())
        setZoom (1);
}

void SequencerComponentBase::connectionValueChanged (ParameterConnection&) { updateMasterControls(); }

// A connection that now points at another parameter can have a different value, so it is handled
// like a value change.
void SequencerComponentBase::connectionTargetChanged (ParameterConnection&) { updateMasterControls(); }

void SequencerComponentBase::setEditedStep (StepEditComponentBase& panel, SequencerStepComponentBase& step)
{
    const int i = step.getStepIndex();
    auto& lane = panel.getLaneModel();
    // Step 3 gives "Step List|3" in the timing lane and "Object|Step List|3" in the others. The
    // lane is recognised by its name, so renaming it would change the path.
    const juce::String path = juce::String (lane.getName() == "Timing Lane" ? "Step List" : "Object|Step List") + "|" + juce::String (i);
    lane.setSubsectionPath (&panel.getStepModel(), path);

    auto title = panel.getStepModel().getName();
    // Index -1 stands for no particular step and leaves the title without a step name.
    if (i != -1)
        title << " " << SequencerModels::stepName (i);

    panel.setTitle (title);
    panel.setName (title);
}

juce::Colour SequencerComponentBase::getLaneColour (int lane) const
{
    // An index outside the table gives the default colour, which is fully transparent.
    return lane >= 0 && lane < (int) laneColours.size() ? juce::Colour (laneColours[(size_t) lane]) : juce::Colour();
}
} // namespace Corvane::Common
