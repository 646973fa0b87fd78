/*
 * Runs one lane's row: it lays out the step cells, loop and start/end handles and the "+", holds
 * the step selection and carries out the edit commands. Model callbacks only set flags under a
 * lock and post an async update, which refreshes cells and handles on the message thread. Edit
 * commands work on the step-list object inside named undo transactions and then select steps by
 * index. The cells arrive through addSteps after construction, so code that measures cells must
 * cope with an empty row. Selection changes pass to the delegate, and an emptied selection falls
 * back to the lane.
 */
#include "common/Sequencer/SequencerStepListComponentBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Parameter/Sequencer/StepListParameterModel.h"
#include "common/Sequencer/EditableStartEndHandle.h"
#include "common/Sequencer/SelectLaneButton.h"
#include "common/Sequencer/SequencerStepComponentBase.h"

#include "API/Client/Client.h"
#include "Clipboard/Clipboard.h"
#include "Object/StorableObjectBase.h"
#include "Undo/UndoManagerBase.h"

namespace Corvane::Common
{
namespace
{
// Indexed by handle type: 0 and 1 are the loop pair, 2 and 3 the start/end pair. Even types sit at
// a cell's left side, odd types at its right.
const char* const handleConnectionNames[4] { "Loop Start Step", "Loop End Step", "Start Step", "End Step" };
const char* const clipboardKind = "Sequencer Steps";

bool isStartSide (int type) { return type == 0 || type == 2; }
} // namespace

SequencerStepListComponentBase::SequencerStepListComponentBase (ModulationManagerComponent* manager, SequencerStepListsComponent& owner,
                                                                LaneParameterModel& model, int lane)
    : ComponentWithModulationsBase (nullptr), container (owner), laneModel (&model), laneIndex (lane)
{
    setModulationManager (manager);

    // A width of 0 means the container shows no lane buttons, so laneButton stays null.
    if (container.getLaneButtonWidth() != 0)
    {
        laneButton = std::make_unique<SelectLaneButton>();
        // A lane named "Pitch Lane" gets the button text "Pitch".
        laneButton->setButtonText (laneModel->getName().replace (" Lane", ""));
        addAndMakeVisible (*laneButton);
    }

    if (container.canAddSteps())
    {
        addStepButton = container.createAddStepButton (*this);
        // Added hidden; updateAddStepButton shows it once the cells are known and one of them is
        // unbound.
        addChildComponent (*addStepButton);
        addStepButton->setAlwaysOnTop (true);
        if (auto* button = dynamic_cast<juce::Button*> (addStepButton.get()))
            button->onClick = [this] { addStep(); };
    }

    // Without start and end steps, types 2 and 3 stay null, which is why loops over the four types
    // check for null.
    const int numTypes = laneModel->hasStartAndEndSteps() ? 4 : 2;
    for (int pair = 0; pair < numTypes; pair += 2)
    {
        // Both markers of a pair are added before its handles, so the handles lie over the markers
        // that show modulated positions.
        for (int type = pair; type < pair + 2; ++type)
            markers[type] = std::make_unique<StartEndHandle> (manager, laneConnection (handleConnectionNames[type]), type);
        for (int type = pair; type < pair + 2; ++type)
            handles[type] = std::make_unique<EditableStartEndHandle> (manager, laneConnection (handleConnectionNames[type]), type, *this);
        for (int type = pair; type < pair + 2; ++type)
            addAndMakeVisible (*markers[type]);
        for (int type = pair; type < pair + 2; ++type)
            addAndMakeVisible (*handles[type]);
    }

    startListening();
    setWantsKeyboardFocus (true);
    // Listening to nested children as well lets a right press on a cell or handle open the row's
    // menu.
    addMouseListener (&contextMenuOpener, true);
}

SequencerStepListComponentBase::~SequencerStepListComponentBase()
{
    // Model callbacks stop before the pending update is cancelled, so they cannot post another one
    // during destruction.
    stopListening();
    cancelPendingUpdate();
    removeMouseListener (&contextMenuOpener);

    if (auto* context = laneModel->getContext())
        if (auto* commands = context->getCommandManager())
            if (commands->getFirstCommandTarget (cutCommand) == this)
                commands->setFirstCommandTarget (nullptr);
}

void SequencerStepListComponentBase::addSteps (std::vector<std::unique_ptr<SequencerStepComponentBase>> cells)
{
    // Takes ownership and replaces earlier cells. The vector must be in step order, because
    // positions in it are used interchangeably with getStepIndex.
    steps = std::move (cells);

    for (auto& cell : steps)
        addAndMakeVisible (*cell);

    // Handles and the "+" stay above the cells.
    for (int type = 0; type < 4; ++type)
    {
        if (markers[type] != nullptr)
            markers[type]->toFront (false);
        if (handles[type] != nullptr)
            handles[type]->toFront (false);
    }

    updateAddStepButton();

    if (auto* context = laneModel->getContext())
        if (auto* commands = context->getCommandManager())
            commands->registerAllCommandsForTarget (this);
}

ParameterConnection* SequencerStepListComponentBase::laneConnection (const char* name) const
{
    // Looked up on the current lane model at each call, so a new model takes effect without cached
    // pointers. Callers check the result for null.
    return laneModel->getConnection (name);
}

void SequencerStepListComponentBase::startListening()
{
    // The flag keeps a repeated call from registering the row twice.
    if (listening)
        return;

    listening = true;
    laneModel->getStepListModel().addListener (this);

    for (const auto* name : { "Loop Start Step", "Loop End Step", "Start Step", "End Step", "Solo Step Index" })
        if (auto* c = laneConnection (name))
            if (juce::String (name) != "Start Step" && juce::String (name) != "End Step" ? true : laneModel->hasStartAndEndSteps())
                c->addListener (this);
}

void SequencerStepListComponentBase::stopListening()
{
    if (! listening)
        return;

    listening = false;
    laneModel->getStepListModel().removeListener (this);

    for (const auto* name : { "Loop Start Step", "Loop End Step", "Start Step", "End Step", "Solo Step Index" })
        if (auto* c = laneConnection (name))
            c->removeListener (this);
}

void SequencerStepListComponentBase::setLaneModel (LaneParameterModel& model)
{
    // Must come before the swap: stopListening finds what to unregister from through laneModel, so
    // the old model would otherwise keep this row as a listener.
    stopListening();
    laneModel = &model;

    for (int type = 0; type < 4; ++type)
    {
        if (markers[type] != nullptr)
            markers[type]->setConnection (laneConnection (handleConnectionNames[type]));
        if (handles[type] != nullptr)
            handles[type]->rebind (laneConnection (handleConnectionNames[type]));
    }

    startListening();

    {
        // The new lane may differ in both steps and handle positions, so both refreshes are
        // requested.
        const std::lock_guard guard (lock);
        stepsChanged = true;
        handlesChanged = true;
    }
    triggerAsyncUpdate();
}

//==============================================================================
int SequencerStepListComponentBase::getNumSteps()
{
    // A fixed lane reports maxSteps whatever cells exist, so callers that index steps also limit
    // themselves to steps.size().
    if (! container.canAddSteps())
        return maxSteps;

    // A growable lane's length is its run of bound cells from the left: cells 0..4 bound and 5
    // unbound give 5.
    int count = 0;
    while (count < (int) steps.size() && steps[(size_t) count]->isBound())
        ++count;
    return count;
}

int SequencerStepListComponentBase::getNumSelectedSteps()
{
    const int n = juce::jmin (getNumSteps(), (int) steps.size());
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += steps[(size_t) i]->isSelected() ? 1 : 0;
    return count;
}

int SequencerStepListComponentBase::getFirstSelectedStep()
{
    // Looks at the whole row, including cells past the lane's length, unlike getLastSelectedStep,
    // which stops at getNumSteps.
    for (auto& cell : steps)
        if (cell->isSelected())
            return cell->getStepIndex();
    return -1;
}

int SequencerStepListComponentBase::getLastSelectedStep()
{
    for (int i = juce::jmin (getNumSteps(), (int) steps.size()) - 1; i >= 0; --i)
        if (steps[(size_t) i]->isSelected())
            return i;
    return -1;
}

SequencerStepComponentBase* SequencerStepListComponentBase::getFirstSelectedStepComponent()
{
    for (auto& cell : steps)
        if (cell->isSelected())
            return cell.get();
    return nullptr;
}

void SequencerStepListComponentBase::setLaneSelected (bool selected)
{
    if (delegate != nullptr)
        delegate->laneSelectionChanged (*this, laneIndex, selected);

    // Set without notification, so showing the state does not act like a click on the button.
    if (laneButton != nullptr)
        laneButton->setToggleState (selected, juce::dontSendNotification);
}

int SequencerStepListComponentBase::getFocusedStep()
{
    // Without a selection or a usable anchor, step 0 counts as focused.
    return getFirstSelectedStep() >= 0 && anchorStep >= 0 && anchorStep < (int) steps.size() ? anchorStep : 0;
}

void SequencerStepListComponentBase::selectStep (int index)
{
    // Indices outside the lane are ignored and leave selection and anchor as they were.
    if (index < 0 || index >= getNumSteps() || index >= (int) steps.size())
        return;

    container.deselectAllLanes();

    // An active solo follows the selection: with step 2 soloed, selecting step 5 moves the solo to
    // 5. An index of -1 means no solo and is left alone.
    if (auto* solo = laneConnection ("Solo Step Index"); solo != nullptr && solo->getIndex() != -1 && solo->getIndex() != index)
        solo->setIndex (index);

    // Adds to the selection; callers that want a single step clear the others first.
    steps[(size_t) index]->setSelected (true);
    anchorStep = index;

    if (delegate != nullptr)
        delegate->stepSelectionChanged (*this, laneIndex, index);

    if (getNumSelectedSteps() >= 2)
        if (auto* manager = getModulationManager())
            manager->setSelectedConnection (nullptr, nullptr);
}

void SequencerStepListComponentBase::deselectStep (int index)
{
    if (index < 0 || index >= getNumSteps() || index >= (int) steps.size())
        return;

    steps[(size_t) index]->setSelected (false);
    const int left = getNumSelectedSteps();

    // With one step left, the delegate is told to show that one; with none, the lane itself
    // becomes selected. Two or more left need no call.
    if (left == 1)
    {
        if (delegate != nullptr)
            delegate->stepSelectionChanged (*this, laneIndex, getFirstSelectedStep());
    }
    else if (left == 0)
    {
        container.selectLane (laneIndex);
    }
}

void SequencerStepListComponentBase::selectStepRange (int from, int to)
{
    const int lo = juce::jmin (from, to);
    const int hi = juce::jmax (from, to);

    // Cells below hi are flagged directly, so the delegate and solo handling run once, in
    // selectStep for hi. From 7 to 3 flags 3..6, then selects 7.
    for (int i = juce::jmax (0, lo); i < hi && i < (int) steps.size(); ++i)
        steps[(size_t) i]->setSelected (true);

    selectStep (hi);
    // Set here as well because selectStep leaves the anchor alone when it turns hi down.
    anchorStep = hi;
}

void SequencerStepListComponentBase::clearStepSelection()
{
    // The delegate is not told; callers go on to select a step or the lane.
    for (auto& cell : steps)
        cell->setSelected (false);
    anchorStep = -1;
}

//==============================================================================
void SequencerStepListComponentBase::setPlayingStep (int index)
{
    // An index that matches no cell, such as -1, switches the playing look off along the row.
    for (auto& cell : steps)
        cell->setPlaying (cell->getStepIndex() == index);
}

void SequencerStepListComponentBase::setPlayingStep (const CommonProduct::CommonProductClient::LaneStatus& entry)
{
    setPlayingStep (entry.currentStep);
}

int SequencerStepListComponentBase::getStepCellWidth()
{
    // Read from the first cell because resized may cut cells further right down to a smaller
    // width.
    return steps.empty() ? 0 : steps.front()->getWidth();
}

int SequencerStepListComponentBase::getStepLeft (int index)
{
    // The index is clamped to 0..maxSteps - 1, not to the number of cells, so the row must hold
    // maxSteps cells before this is called.
    return steps[(size_t) juce::jlimit (0, maxSteps - 1, index)]->getX();
}

int SequencerStepListComponentBase::getStepRight (int index)
{
    return steps[(size_t) juce::jlimit (0, maxSteps - 1, index)]->getRight();
}

int SequencerStepListComponentBase::getHandleX (int index, bool endSide)
{
    // Handles are 8 pixels wide and stick out 1 pixel past the cell. For a cell from x 100 to 130,
    // the start handle covers 99..107 and the end handle 123..131.
    return endSide ? getStepRight (index) - 7 : getStepLeft (index) - 1;
}

void SequencerStepListComponentBase::updateHandles()
{
    // A soloed step is made the selected one. selectStep then finds the solo index already equal
    // and does not write it again.
    if (auto* solo = laneConnection ("Solo Step Index"); solo != nullptr && solo->getIndex() != -1)
    {
        container.clearStepSelectionExcept (-1);
        selectStep (solo->getIndex());
    }

    // Loop shading and the solo outline are read while painting, so cells repaint even if their
    // own values are unchanged.
    for (auto& cell : steps)
        cell->repaint();

    if (steps.empty())
        return;

    for (int type = 0; type < 4; ++type)
    {
        if (handles[type] == nullptr || markers[type] == nullptr)
            continue;

        auto* c = handles[type]->getConnection();
        const int value = c != nullptr ? c->getIndex() : 0;
        // The handle stays at the set value and the marker shows the modulated one: value 3
        // modulated to 6 puts the handle on step 3 and the marker on 6. Equal values hide the
        // marker.
        const int shown = c != nullptr && c->hasModulatedPosition() ? c->getModulatedIndex() : value;
        const bool endSide = ! isStartSide (type);
        // Loop handles sit at the top edge, start and end handles at the bottom. A row lower than
        // 8 pixels puts both at 0.
        const int y = type < 2 ? 0 : getHeight() - juce::jmin (getHeight(), 8);

        markers[type]->setVisible (shown != value);
        markers[type]->setBounds (getHandleX (shown, endSide), y, 8, 8);
        handles[type]->setBounds (getHandleX (value, endSide), y, 8, 8);
    }
}

void SequencerStepListComponentBase::updateAddStepButton()
{
    if (! container.canAddSteps() || addStepButton == nullptr)
        return;

    bool room = false;
    for (auto& cell : steps)
        room = room || ! cell->isBound();

    addStepButton->setVisible (room);
    // The "+" belongs on the first free slot, which moves as steps come and go, so the row is laid
    // out again.
    resized();
}

void SequencerStepListComponentBase::refreshSteps()
{
    // After steps are inserted or removed, a stored solo index could stand for a different step,
    // so it is dropped.
    clearSoloStep();

    bool anySelected = false;
    for (auto& cell : steps)
        anySelected = anySelected || cell->isSelected();

    // The same holds for selected positions: the selection returns to the lane, but an unselected
    // row does not pull the selection to itself.
    if (anySelected)
    {
        clearStepSelection();
        container.selectLane (laneIndex);
    }

    updateAddStepButton();

    // In a growable container the size has to be worked out again when a row's step count may have
    // changed.
    if (container.canAddSteps())
        container.updateSize();
}

void SequencerStepListComponentBase::clearSoloStep()
{
    if (auto* solo = laneConnection ("Solo Step Index"); solo != nullptr && solo->getIndex() != -1)
        solo->setIndex (-1);
}

//==============================================================================
void SequencerStepListComponentBase::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Markers are left out because they share the handles' connections and would list them twice.
    for (auto& handle : handles)
        if (handle != nullptr && handle->getConnection() != nullptr)
            connections.add (handle->getConnection());
}

void SequencerStepListComponentBase::mouseDown (const juce::MouseEvent&)
{
    // The context menu opener hears the row's own presses and those of its children.
}

void SequencerStepListComponentBase::ContextMenuOpener::mouseDown (const juce::MouseEvent& event)
{
    // JUCE calls the pressed component before its mouse listeners, so a cell has already updated
    // the selection when the menu opens.
    if (event.mods.isRightButtonDown())
        row.showContextMenu();
}

void SequencerStepListComponentBase::resized()
{
    int x0 = juce::jmin (1, getWidth());

    if (laneButton != nullptr)
    {
        const int bw = juce::jmin (getWidth(), container.getLaneButtonWidth());
        laneButton->setBounds (3, 0, juce::jmax (0, bw - 6), juce::jmax (0, getHeight()));
        x0 = bw;
    }

    const int zoom = container.getZoomFactor();
    const int stepWidth = container.getStepWidth (zoom);
    const int gap = container.getStepGap (zoom);
    // For fixed lanes -1 matches no cell index, so no slot is given to the "+".
    const int numSteps = container.canAddSteps() ? getNumSteps() : -1;
    int x = x0;
    // Cells and gaps draw on this budget so nothing runs past the right edge. With 100 pixels,
    // steps of 30 and gaps of 4, three cells get 30, the next gap gets 2 and later cells get 0.
    int remaining = juce::jmax (0, getWidth() - x0);

    for (auto& cell : steps)
    {
        const int width = juce::jmax (0, juce::jmin (remaining, stepWidth));
        const juce::Rectangle<int> bounds (x, 1, width, juce::jmax (0, getHeight() - 2));
        cell->setBounds (bounds);

        if (addStepButton != nullptr && cell->getStepIndex() == numSteps)
            addStepButton->setBounds (bounds);

        remaining -= width;
        const int g = juce::jmax (0, juce::jmin (remaining, gap));
        remaining -= g;
        x += width + g;
    }

    // Has to come last, since handle positions are read from the cell bounds just set.
    updateHandles();
}

bool SequencerStepListComponentBase::keyPressed (const juce::KeyPress& key)
{
    // Keys edit one step at a time; with none or several selected the key is passed on.
    if (getNumSelectedSteps() != 1)
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        auto* first = getFirstSelectedStepComponent();
        if (first == nullptr)
            return false;

        const int c = first->getStepIndex();
        int d = juce::jlimit (0, maxSteps - 1, code == juce::KeyPress::leftKey ? c - 1 : c + 1);

        // A growable lane ends at its last step: Right there keeps the step selected.
        d = juce::jmin (d, juce::jmax (0, getNumSteps() - 1));

        // At either end of the lane the key counts as unhandled.
        if (d == c)
            return false;

        // Needed because selectStep adds to the selection, which would otherwise grow with each
        // arrow press.
        clearStepSelection();
        selectStep (d);
        return true;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        auto* first = getFirstSelectedStepComponent();
        auto* c = first != nullptr ? first->getConnection() : nullptr;

        if (c == nullptr || ! c->isNumeric())
            return false;

        int delta = code == juce::KeyPress::upKey ? 1 : -1;

        if (key.getModifiers().isShiftDown())
        {
            // Shift steps by a tenth of the index range in integer division: a range of 0 to 127
            // moves by 12.
            const auto [low, high] = c->getIndexRange();
            delta *= (high - low) / 10;
        }

        // Opens a transaction per key press, so presses are undone one by one.
        c->beginUndoTransaction ({});
        c->setIndex (c->getIndex() + delta);
        return true;
    }

    return false;
}

//==============================================================================
void SequencerStepListComponentBase::sectionObjectsChanged (ParameterModelSection&)
{
    {
        // Cells are not touched here. Several changes before the message thread gets round to
        // handleAsyncUpdate merge into one refresh.
        const std::lock_guard guard (lock);
        stepsChanged = true;
    }
    triggerAsyncUpdate();
}

void SequencerStepListComponentBase::markHandlesChanged()
{
    {
        const std::lock_guard guard (lock);
        handlesChanged = true;
    }
    triggerAsyncUpdate();
}

void SequencerStepListComponentBase::connectionValueChanged (ParameterConnection&) { markHandlesChanged(); }

void SequencerStepListComponentBase::connectionModulatedPositionChanged (ParameterConnection&) { markHandlesChanged(); }

void SequencerStepListComponentBase::connectionTargetChanged (ParameterConnection& changed)
{
    // A connection that has just lost its target has no position to show, so the handles stay put
    // until it is bound again.
    if (changed.getObject() != nullptr)
        markHandlesChanged();
}

void SequencerStepListComponentBase::handleAsyncUpdate()
{
    // Held across refresh and reset, so a change reported from another thread waits and cannot
    // have its flag wiped unseen.
    const std::lock_guard guard (lock);

    if (stepsChanged)
    {
        refreshSteps();
        stepsChanged = false;
    }

    if (handlesChanged)
    {
        updateHandles();
        handlesChanged = false;
    }
}

//==============================================================================
Object* SequencerStepListComponentBase::getStepListObject()
{
    return laneModel->getStepListModel().getObject().get();
}

std::vector<int> SequencerStepListComponentBase::selectedIndices()
{
    // Indices come out ascending; callers rely on front being the first selected step, back the
    // last, and reverse order being safe for deletion.
    std::vector<int> indices;
    const int n = juce::jmin (getNumSteps(), (int) steps.size());
    for (int i = 0; i < n; ++i)
        if (steps[(size_t) i]->isSelected())
            indices.push_back (i);
    return indices;
}

juce::String SequencerStepListComponentBase::undoNameForCount (const char* singular, const char* plural, int count) const
{
    return count > 1 ? plural : singular;
}

int SequencerStepListComponentBase::clipboardItemCount()
{
    auto* context = laneModel->getContext();
    auto* clipboard = context != nullptr ? context->getClipboard() : nullptr;
    const auto* item = clipboard != nullptr ? clipboard->getHeldItem() : nullptr;
    // No context, no clipboard and nothing held all count as 0 items.
    return item != nullptr ? (int) item->buffers.size() : 0;
}

bool SequencerStepListComponentBase::clipboardMatches()
{
    auto* context = laneModel->getContext();
    auto* clipboard = context != nullptr ? context->getClipboard() : nullptr;
    // Held items of another type name are refused, so a paste stays within one kind of step.
    return clipboard != nullptr && juce::String (clipboard->getHeldTypeName()) == getStepTypeName();
}

void SequencerStepListComponentBase::refillFixedLane (Object& group, int numSteps, int removed)
{
    if (container.canAddSteps() || removed <= 0)
        return;

    // A fixed lane keeps its length: removed steps are replaced at the end with default settings.
    // Removing 3 of 64 creates new children at 61..63.
    group.createChildren (numSteps - removed, removed, 0);

    for (int i = numSteps - removed; i < numSteps; ++i)
        if (auto* child = group.getChild (i))
            child->recallDefaultSettings();
}

bool SequencerStepListComponentBase::cutSteps (bool cut)
{
    auto* group = getStepListObject();
    auto* context = laneModel->getContext();
    auto* clipboard = context != nullptr ? context->getClipboard() : nullptr;

    if (group == nullptr || clipboard == nullptr)
        return false;

    const int n = getNumSteps();
    // Taken before clearStepSelection below, after which the selection could no longer be read.
    const auto indices = selectedIndices();
    std::vector<ObjectReference<Object>> objects;

    for (int index : indices)
        if (auto* child = group->getChild (index))
            objects.push_back (child->getReference());

    // Copying comes first, so if it fails no step is deleted.
    if (objects.empty() || ! clipboard->copyChildren (objects, nullptr, clipboardKind))
        return false;

    // Copy only fills the clipboard.
    if (! cut)
        return true;

    clearStepSelection();
    // One transaction covers the deletions and the refill, so a single undo brings the steps back.
    group->getUndoManager()->beginNewTransaction (undoNameForCount ("Cut Step", "Cut Steps", (int) indices.size()).toStdString());

    // Deletes from the highest index down, because each deletion shifts later steps. For steps 2
    // and 5, removing 5 first leaves index 2 valid.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        group->deleteChildren (*it, 1, 0);

    refillFixedLane (*group, n, (int) indices.size());

    // Cutting the whole of a growable lane leaves one new step, so the lane is not left empty.
    if (group->getNumChildren() == 0)
        group->appendObject (0);

    // Selects the step before the first one removed: cutting 4 and 6 selects 3, cutting 0 selects
    // 0.
    selectStep (juce::jmax (indices.front() - 1, 0));
    return true;
}

bool SequencerStepListComponentBase::deleteSteps()
{
    auto* group = getStepListObject();
    if (group == nullptr)
        return false;

    const int n = getNumSteps();
    const auto indices = selectedIndices();

    // Deleting the whole lane is refused, with the selection kept; cutSteps instead allows it and
    // appends a new step.
    if ((int) indices.size() == n)
        return false;

    clearStepSelection();

    if (indices.empty())
        return false;

    group->getUndoManager()->beginNewTransaction (undoNameForCount ("Delete Step", "Delete Steps", (int) indices.size()).toStdString());

    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        group->deleteChildren (*it, 1, 0);

    refillFixedLane (*group, n, (int) indices.size());
    selectStep (juce::jmax (indices.front() - 1, 0));
    return true;
}

bool SequencerStepListComponentBase::addStep()
{
    auto* group = getStepListObject();
    if (group == nullptr)
        return false;

    // Counted on the object rather than the cells, since n is also the index the appended step
    // will have.
    const int n = group->getNumChildren();
    if (n + 1 > maxSteps)
        return false;

    std::string bytes;
    auto* last = n > 0 ? dynamic_cast<StorableObjectBase*> (group->getChild (n - 1)) : nullptr;
    // The last step is saved before the append so the new step can start as its copy. In an empty
    // lane, or if saving fails, the new step keeps the state it was created with.
    const bool copied = last != nullptr && last->writeToBuffer (bytes);

    group->getUndoManager()->beginNewTransaction ("Add Step");
    auto* added = group->appendObject (0);

    if (added == nullptr)
        return false;

    // Read undoably inside the "Add Step" transaction, so one undo removes the step and its copied
    // contents.
    if (copied)
        added->readFromBufferUndoable (bytes);

    container.clearStepSelectionExcept (-1);
    selectStep (n);
    return true;
}

bool SequencerStepListComponentBase::pasteOverSteps()
{
    auto* group = getStepListObject();
    auto* context = laneModel->getContext();
    auto* clipboard = context != nullptr ? context->getClipboard() : nullptr;

    if (group == nullptr || clipboard == nullptr || ! clipboardMatches())
        return false;

    const int held = clipboardItemCount();
    const auto name = undoNameForCount ("Paste Step", "Paste Steps", held).toStdString();
    const auto indices = selectedIndices();

    // Without a selection the held steps go to the end of the lane.
    if (indices.empty())
    {
        group->getUndoManager()->beginNewTransaction (name);
        const int n = getNumSteps();
        // Creates no more than the lane has room for: 4 free places and 8 held steps ask for 4. A
        // fixed lane has no free places, so it asks for 0 and the paste fails.
        const int count = group->createChildren (n, juce::jmin (maxSteps - n, held), 2);
        if (count <= 0)
            return false;

        std::vector<ObjectReference<Object>> added;
        for (int i = n; i < n + count; ++i)
            if (auto* child = group->getChild (i))
                added.push_back (child->getReference());

        return clipboard->pasteChildren (added, false, nullptr, maxSteps);
    }

    std::vector<ObjectReference<Object>> objects;
    for (int index : indices)
        if (auto* child = group->getChild (index))
            objects.push_back (child->getReference());

    const int last = indices.back();
    const bool result = clipboard->pasteChildren (objects, true, name.c_str(), maxSteps);

    // With more steps held than selected, the selection moves to the surplus. If the last selected
    // step is 4, 2 are selected and 5 are held, steps 5..7 become selected.
    if (held > (int) indices.size())
        selectStepRange (last + 1, juce::jmin (last + held - (int) indices.size(), maxSteps));

    return result;
}

bool SequencerStepListComponentBase::pasteSteps (bool before)
{
    auto* group = getStepListObject();
    auto* context = laneModel->getContext();
    auto* clipboard = context != nullptr ? context->getClipboard() : nullptr;
    const auto indices = selectedIndices();

    if (group == nullptr || clipboard == nullptr || indices.empty() || ! clipboardMatches())
        return false;

    const int held = clipboardItemCount();
    // With steps 2 and 5 selected, "before" inserts at 2 and "after" at 6.
    const int c = before ? indices.front() : indices.back() + 1;
    const int d = getNumSteps();

    group->getUndoManager()->beginNewTransaction (before ? "Paste Before" : "Paste After");

    // Limited to the places from c to the end; inserting after the last possible step leaves 0 and
    // the paste is refused.
    const int g = juce::jmin (maxSteps - c, held);
    if (g <= 0)
        return false;

    if (d + g > maxSteps)
    {
        // Steps at the end give way to the inserted ones. With maxSteps 64, 62 steps and 4 to
        // insert, the excess is 2: steps 60 and 61 go, and the lane ends at 64.
        const int excess = d + g - maxSteps;
        group->deleteChildren (d - excess, excess, 0);

        // The deletion is checkpointed with a connected client before new children are created.
        if (auto* client = context->getClient(); client != nullptr && ! client->isDisconnected())
            client->checkpoint (1000);
    }

    const int count = group->createChildren (c, g, 2);
    if (count <= 0)
        return false;

    std::vector<ObjectReference<Object>> objects;
    for (int i = c; i < c + count; ++i)
        if (auto* child = group->getChild (i))
            objects.push_back (child->getReference());

    // When fewer steps fit than are held, the clipboard would first ask the lane for room for the
    // rest, which a full lane refuses: the held items that fit are written here instead.
    bool result = false;
    if (count >= held)
    {
        result = clipboard->pasteChildren (objects, false, nullptr, maxSteps);
    }
    else if (const auto* item = clipboard->getHeldItem(); item != nullptr)
    {
        result = ! objects.empty();
        // The read stands before && so that later steps are still written after one fails, while
        // result remembers the failure.
        for (size_t i = 0; i < objects.size() && i < item->buffers.size(); ++i)
            result = objects[i]->readFromBufferUndoable (item->buffers[i]) && result;
    }
    clearStepSelection();

    // The inserted steps may not be bound yet; select them as the row knows them now and once bound.
    for (int i = c; i < c + count - 1 && i < (int) steps.size(); ++i)
        steps[(size_t) i]->setSelected (true);
    if (c + count - 1 < getNumSteps())
        selectStep (c + count - 1);
    // Set even when selectStep was skipped because the cells are not bound yet, so a later
    // shift-click extends from the last inserted step.
    anchorStep = c + count - 1;
    return result;
}

bool SequencerStepListComponentBase::toggleSoloStep()
{
    auto* solo = laneConnection ("Solo Step Index");
    // Read before clearAllSoloSteps, which would wipe the value this toggle compares against.
    const int previous = solo != nullptr ? solo->getIndex() : -1;

    container.clearAllSoloSteps();

    const int last = getLastSelectedStep();
    // With step 3 soloed, toggling on 3 leaves solo off, while toggling on 5 solos 5. With no
    // selection, last is -1 and solo stays off.
    if (solo != nullptr && previous != last)
        solo->setIndex (last);

    return true;
}

//==============================================================================
juce::ApplicationCommandTarget* SequencerStepListComponentBase::getNextCommandTarget()
{
    // Commands this row does not handle go on to the container's next target, or to the
    // application if there is none.
    if (auto* next = container.getNextCommandTarget())
        return next;
    return juce::JUCEApplication::getInstance();
}

void SequencerStepListComponentBase::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ cutCommand, copyCommand, pasteCommand, insertBeforeCommand, insertAfterCommand });
    // Adding a step is offered just in growable containers; fixed lanes are already at full
    // length.
    if (container.canAddSteps())
        commands.add (addStepCommand);
    commands.addArray ({ deleteCommand, soloCommand });
}

void SequencerStepListComponentBase::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    const int selected = getNumSelectedSteps();
    const int n = getNumSteps();
    const bool matches = clipboardMatches();
    const auto set = [&] (const juce::String& name, bool enabled)
    {
        result.setInfo (name, name, {}, 0);
        result.setActive (enabled);
    };

    switch (id)
    {
        case cutCommand:
            // Needs more than one step in the lane, as does Delete below, so the commands are
            // disabled for a lane's sole step.
            set (selected > 1 ? "Cut Steps" : "Cut Step", selected > 0 && n > 1);
            result.addDefaultKeypress ('x', juce::ModifierKeys::commandModifier);
            break;
        case copyCommand:
            set (selected > 1 ? "Copy Steps" : "Copy Step", selected > 0);
            result.addDefaultKeypress ('c', juce::ModifierKeys::commandModifier);
            break;
        case pasteCommand:
            set (clipboardItemCount() > 1 ? "Paste Steps" : "Paste Step", matches);
            result.addDefaultKeypress ('v', juce::ModifierKeys::commandModifier);
            break;
        case insertBeforeCommand:
            set ("Insert Before", matches && selected > 0);
            break;
        case insertAfterCommand:
            // Also requires a place after the last selected step, since pasteSteps would find no
            // room at the end.
            set ("Insert After", matches && selected > 0 && getLastSelectedStep() < maxSteps - 1);
            break;
        case addStepCommand:
            set ("Add Step", n < maxSteps && container.canAddSteps());
            result.addDefaultKeypress ('n', juce::ModifierKeys::commandModifier);
            break;
        case deleteCommand:
            set (selected > 1 ? "Delete Steps" : "Delete Step", selected > 0 && n > 1);
            result.addDefaultKeypress (juce::KeyPress::backspaceKey, 0);
            break;
        case soloCommand:
        {
            set ("Solo Step", selected == 1);
            auto* solo = laneConnection ("Solo Step Index");
            // Ticked when the soloed step is the last selected one, the same step toggleSoloStep
            // compares with, so a ticked item switches solo off.
            result.setTicked (solo != nullptr && selected > 0 && solo->getIndex() == getLastSelectedStep());
            break;
        }
        default:
            break;
    }
}

bool SequencerStepListComponentBase::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    switch (info.commandID)
    {
        case cutCommand: return cutSteps (true);
        case copyCommand: return cutSteps (false);
        case pasteCommand: return pasteOverSteps();
        case insertBeforeCommand: return pasteSteps (true);
        case insertAfterCommand: return pasteSteps (false);
        case addStepCommand: return addStep();
        case deleteCommand: return deleteSteps();
        case soloCommand: toggleSoloStep(); return true;
        default: return false;
    }
}

void SequencerStepListComponentBase::showContextMenu()
{
    auto* context = laneModel->getContext();
    auto* commands = context != nullptr ? context->getCommandManager() : nullptr;
    if (commands == nullptr)
        return;

    // Unless a first target is set, JUCE looks for command targets from the focused component, so
    // the row takes focus before the menu items ask for their state.
    grabKeyboardFocus();
    juce::PopupMenu menu;
    for (auto id : { cutCommand, copyCommand, pasteCommand, insertBeforeCommand, insertAfterCommand })
        menu.addCommandItem (commands, id);
    menu.addSeparator();
    menu.addCommandItem (commands, deleteCommand);
    menu.addSeparator();
    menu.addCommandItem (commands, soloCommand);
    menu.showMenuAsync (juce::PopupMenu::Options());
}
} // namespace Corvane::Common
