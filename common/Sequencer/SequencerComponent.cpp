/*
 * Builds the sequence controls, zoom buttons, divider and step viewport, and arranges them around
 * the panels of the selected lane or step. The lane and step panels and the rows are held by the
 * base class and are not created here, so the layout and selection code copes with their absence.
 * Selection callbacks switch panels by visibility, since all panels share one area. Changes of Use
 * Master or the timing mode arrive through the base's listener and end in updateMasterControls().
 */
#include "common/Sequencer/SequencerComponent.h"

#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Sequencer/SequencerStepComponentBase.h"
#include "common/Widgets/SimpleTextButton.h"

namespace Corvane::Common
{
namespace
{
const juce::Colour offColour (0xff626262);
const juce::Colour onColour (0xff2a7adb);
// Opaque ARGB colours indexed by lane. The constructor copies one for each element of laneColours,
// so the table must not be shorter than that array.
constexpr juce::uint32 laneColourTable[7] { 0xff8b6bc0, 0xff7093ba, 0xff469557, 0xff96872e, 0xffc65a3e, 0xffaa228a, 0xffad201b };

/** Takes a slice of at most size from what is left, never negative. */
int take (int& left, int size)
{
    // With 30 left and a size of 55 this returns 30 and leaves 0; every later slice is then 0, so
    // the layout shrinks from the bottom.
    const int taken = juce::jmax (0, juce::jmin (left, size));
    left -= taken;
    return taken;
}
} // namespace

SequencerComponent::SequencerComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, SequencerParameterModel& sequencer,
                                        int layer)
    : SequencerComponentBase (manager, sequencer, layer)
{
    const juce::Font font11 (11.0f);
    sequenceSelector = std::make_unique<DatabaseSaveLoadIncDecComponent> (manager, popupOwner, sequencer, font11, true, juce::String());
    syncAllNotes = std::make_unique<SimpleParameterTextButton> (manager, sequencer.getConnection ("Sync All Notes"), offColour, onColour,
                                                                juce::String(), juce::String());
    useMaster = std::make_unique<SimpleParameterTextButton> (manager, sequencer.getConnection ("Use Master"), offColour, onColour,
                                                             juce::String(), juce::String());
    durationKnob = std::make_unique<KnobWithLabel> (manager, sequencer.getConnection ("Master Duration Time"), "Duration");
    durationNote = std::make_unique<WidgetWithLabel<NoteSlider>> (manager, sequencer.getConnection ("Master Duration Note"),
                                                                  WidgetWithLabel<NoteSlider>::above, "Duration");
    multiplier = std::make_unique<WidgetWithLabel<ValueEdit>> (manager, sequencer.getConnection ("Master Duration Note Mult"),
                                                               WidgetWithLabel<ValueEdit>::left, "x");
    masterProgress = std::make_unique<MasterProgress>();

    for (juce::Component* c : std::initializer_list<juce::Component*> { sequenceSelector.get(), syncAllNotes.get(), useMaster.get(),
                                                                        durationKnob.get(), durationNote.get(), multiplier.get(),
                                                                        masterProgress.get() })
        addAndMakeVisible (c);

    // Added hidden, because the label is only shown together with a master control, which is
    // installed later if at all.
    masterLabel = std::make_unique<CachedGlyphLabel> ("Master", font11, juce::Justification::centredRight);
    addChildComponent (*masterLabel);

    const char* const zoomTexts[3] { "16", "32", "64" };
    for (size_t i = 0; i < 3; ++i)
    {
        zoomButtons[i] = std::make_unique<SimpleTextButton> (zoomTexts[i], offColour, onColour, juce::Colour (0xff000000),
                                                             juce::Justification::centred);
        addAndMakeVisible (*zoomButtons[i]);
        // Clicks go to buttonClicked() in the base class, which identifies the buttons by their
        // position in this array.
        zoomButtons[i]->addListener (this);
    }
    zoomButtons[0]->setConnectedEdges (juce::Button::ConnectedOnRight);
    zoomButtons[1]->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    zoomButtons[2]->setConnectedEdges (juce::Button::ConnectedOnLeft);

    divider = std::make_unique<DividerComponent>();
    addAndMakeVisible (*divider);

    viewport = std::make_unique<StepListViewport> (*this);
    // Only the horizontal bar may appear, and neither direction scrolls without a bar.
    viewport->setScrollBarsShown (false, true, false, false);
    addAndMakeVisible (*viewport);

    // Has to follow the creation of the widgets, as it uses them without null checks.
    updateMasterControls();

    for (size_t i = 0; i < laneColours.size(); ++i)
        laneColours[i] = laneColourTable[i];
}

// The controls made here go first. The base destructor runs afterwards and releases the panels,
// the rows, the viewport and the zoom buttons.
SequencerComponent::~SequencerComponent()
{
    divider.reset();
    masterProgress.reset();
    multiplier.reset();
    durationNote.reset();
    durationKnob.reset();
    useMaster.reset();
    syncAllNotes.reset();
    masterControl.reset();
    masterLabel.reset();
    sequenceSelector.reset();
}

void SequencerComponent::setMasterControlComponent (std::unique_ptr<juce::Component> component)
{
    // Takes ownership and destroys any previous component. Null is accepted and leaves the
    // "Master" label hidden.
    masterControl = std::move (component);
    if (masterControl != nullptr)
        addAndMakeVisible (*masterControl);
    updateMasterControls();
    // A newly installed component has no bounds yet, so the layout must run again.
    resized();
}

const SequencerComponent::LaneStatus& SequencerComponent::getLaneStatus()
{
    // Static because the function returns a reference, which must outlive the call when there is
    // no manager.
    static const LaneStatus none {};
    auto* manager = getModulationManager();
    return manager != nullptr ? manager->getLaneStatus (layerIndex) : none;
}

void SequencerComponent::updateMasterControls()
{
    auto* useMasterConnection = model->getConnection ("Use Master");
    auto* modeConnection = model->getTimingLaneModel().getConnection ("Mode");
    // A missing connection counts as index 0, meaning off here and time mode below.
    const bool on = useMasterConnection != nullptr && useMasterConnection->getIndex() != 0;
    const bool tempo = modeConnection != nullptr && modeConnection->getIndex() != 0;

    // The knob and the note slider share one place in the layout, so at most one of them may be
    // visible: mode index 0 shows the time knob, any other index the note slider with its
    // multiplier.
    durationKnob->setVisible (on && ! tempo);
    durationNote->setVisible (on && tempo);
    multiplier->setVisible (on && tempo);
    masterProgress->setVisible (on);
    masterLabel->setVisible (on && masterControl != nullptr);
    if (masterControl != nullptr)
        masterControl->setVisible (on);
}

void SequencerComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Only the duration by time is offered for modulation; the note value and its multiplier are
    // not.
    if (auto* c = durationKnob->getConnection())
        connections.add (c);
}

void SequencerComponent::laneSelectionChanged (SequencerStepListComponentBase&, int lane, bool selected)
{
    // The step panel is hidden on selection as well as deselection: selecting a lane brings its
    // own panel back to the front of the shared area, until stepSelectionChanged() shows the step
    // panel again.
    if (auto* stepPanel = stepEditPanels[lane])
        stepPanel->setVisible (false);

    if (auto* lanePanel = laneEditPanels[lane])
        lanePanel->setVisible (selected);

    // On deselection the divider keeps its colour until another lane or step is selected.
    if (selected)
    {
        divider->setColour (DividerComponent::lineColourId, getLaneColour (lane));
        divider->repaint();
    }
}

void SequencerComponent::stepSelectionChanged (SequencerStepListComponentBase& list, int lane, int step)
{
    auto* panel = stepEditPanels[lane];
    if (panel == nullptr)
        return;

    panel->setVisible (true);

    // Only a single selected step is loaded into the panel. With a multiple selection the panel
    // stays on the step it last edited and is merely switched to its multiple-selection state.
    if (list.getNumSelectedSteps() == 1)
    {
        panel->setMultipleSelection (false);
        setEditedStep (*panel, list.getStep (step));
    }
    else
    {
        panel->setMultipleSelection (true);
    }

    divider->setColour (DividerComponent::lineColourId, getLaneColour (lane));
    divider->repaint();
}

void SequencerComponent::paint (juce::Graphics& g) { g.fillAll (findColour (2)); }

void SequencerComponent::resized()
{
    const int w = juce::jmax (0, getWidth() - 2 * margin);
    int h = juce::jmax (0, getHeight() - 2 * margin);
    // The left column is at most 304 wide; the rows start directly to its right.
    const int L = juce::jmin (w, 304);
    const int x0 = margin;

    // The viewport takes its size from what the rows ask for, not from the space left in this
    // component. The rows may not exist yet when this runs.
    if (viewport != nullptr && stepLists != nullptr)
        viewport->setBounds (x0 + L, margin, juce::jmax (0, stepLists->getRequiredWidth (1, true)), juce::jmax (0, stepLists->getRequiredHeight() + 8));

    int y = margin;
    y += take (h, 5);

    // Selector and zoom strip.
    {
        const int rowHeight = take (h, 18);
        const int d = juce::jmin (L, 210);
        sequenceSelector->setBounds (x0, y, d, rowHeight);
        const int areaWidth = juce::jmax (0, L - d - 20);
        int right = x0 + d + 10 + areaWidth;
        // Filled from the right so that the strip ends at a fixed edge. With L at 304 the space is
        // 74 wide and the three buttons of 24 use 72 of it; in a narrower column button 0 is the
        // first to shrink.
        for (int i = 2; i >= 0; --i)
        {
            const int bw = juce::jmin (24, juce::jmax (0, right - (x0 + d + 10)));
            right -= bw;
            zoomButtons[(size_t) i]->setBounds (right, y, bw, rowHeight);
        }
        y += rowHeight;
    }

    y += take (h, 10);

    {
        const int rowHeight = take (h, 55);
        const int a = juce::jmin (L, 210);
        const int syncWidth = juce::jmin (a, 100);
        syncAllNotes->setBounds (x0, y, syncWidth, juce::jmin (rowHeight, 18));
        const int useX = syncWidth + 10;
        useMaster->setBounds (x0 + useX, y, juce::jmax (0, juce::jmin (100, a - useX)), juce::jmin (rowHeight, 18));

        const int barY = y + juce::jmin (rowHeight, 19);
        const int left110 = juce::jmin (a, 110);
        // At full width the bar starts at 112 and is 96 wide, which is the Use Master button's 110
        // to 210 with 2 cut off each side.
        masterProgress->setBounds (x0 + left110 + 2, barY, juce::jmax (0, juce::jmin (a - left110, 100) - 4), juce::jmin (2, juce::jmax (0, y + rowHeight - barY)));

        if (masterControl != nullptr)
        {
            const int my = barY + 10;
            const int mh = juce::jmax (0, juce::jmin (18, y + rowHeight - my));
            const int lw = juce::jmin (a, 39);
            masterLabel->setBounds (x0, my, lw, mh);
            masterControl->setBounds (x0 + lw, my, juce::jmax (0, a - lw), mh);
        }

        const int k = juce::jmin (L - a, 80);
        // Right-aligned in the column: with L at 304, k is 80 and the knob starts at 224.
        const int kx = x0 + L - k;
        durationKnob->setBounds (kx, y, k, rowHeight);
        const int noteHeight = juce::jmin (rowHeight, 42);
        // The slider keeps its fixed size and is centred in its slot, so it does not shrink with
        // the row.
        durationNote->setBounds (kx + (k - 55) / 2, y + (noteHeight - 42) / 2, 55, 42);
        const int multTop = y + noteHeight;
        const int multSpace = juce::jmin (15, juce::jmax (0, y + rowHeight - multTop));
        multiplier->setBounds (kx + (k - 55) / 2, multTop + (multSpace - 15) / 2, 55, 15);
        y += rowHeight;
    }

    y += take (h, 2);
    divider->setBounds (x0 + 2, y, juce::jmax (0, L - 4), take (h, 1));
    // The height is read back from the divider because take() has already reduced h inside the
    // call above, and it may have returned 0.
    y += divider->getHeight();
    y += take (h, 5);

    // All lane and step panels get the same rectangle, visible or not, so switching needs no new
    // layout. The slices above use up to 96, so a component 300 high leaves 200 here.
    const juce::Rectangle<int> editArea (x0, y, L, h);
    for (auto* panel : laneEditPanels)
        panel->setBounds (editArea);
    for (auto* panel : stepEditPanels)
        panel->setBounds (editArea);
}
} // namespace Corvane::Common
