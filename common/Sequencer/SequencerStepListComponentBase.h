#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "common/Sequencer/SequencerStepListsComponent.h"

#include <mutex>

namespace Corvane::Common
{
class EditableStartEndHandle;
class SelectLaneButton;
class SequencerStepComponentBase;
class StartEndHandle;

/** One lane of a sequencer as a row of 64 step cells, with its lane button, the loop and
    start/end handles, selection across the container's rows and the step editing commands. Every
    change goes to the lane's connections or its step-list object on the instrument. */
class SequencerStepListComponentBase : public ComponentWithModulationsBase,
                                       public ParameterModelSection::Listener,
                                       public ParameterConnection::Listener,
                                       public juce::AsyncUpdater,
                                       public juce::ApplicationCommandTarget
{
public:
    using LaneParameterModel = SequencerModels::LaneParameterModel;

    /** What the lane editor hears of a row's selection. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** The lane became selected or not. */
        virtual void laneSelectionChanged (SequencerStepListComponentBase&, int /*laneIndex*/, bool /*selected*/) {}
        /** A step was selected (or is the one left selected). */
        virtual void stepSelectionChanged (SequencerStepListComponentBase&, int /*laneIndex*/, int /*stepIndex*/) {}
    };

    /** The step editing commands of a row. */
    enum CommandIds
    {
        cutCommand = 32,
        copyCommand,
        pasteCommand,
        insertBeforeCommand,
        insertAfterCommand,
        addStepCommand,
        deleteCommand,
        soloCommand
    };

    /** Steps a lane holds at most. */
    static constexpr int maxSteps = 64;

    /** The base part of a row for lane laneIndex of model in container; the row kind makes the cells. */
    SequencerStepListComponentBase (ModulationManagerComponent* manager, SequencerStepListsComponent& container,
                                    LaneParameterModel& model, int laneIndex);
    ~SequencerStepListComponentBase() override;

    /** Binds the row (handles, listeners) to another lane model; the kinds rebind their cells. */
    virtual void setLaneModel (LaneParameterModel& model);
    /** The type name of the lane's step objects (what the clipboard must hold to paste). */
    virtual juce::String getStepTypeName() = 0;

    /** Selects a step, deselecting every lane; other selected steps stay. */
    void selectStep (int index);
    /** Deselects a step; the last one left is reported, none left selects the lane. */
    void deselectStep (int index);
    /** Adds the steps from..to to the selection. */
    void selectStepRange (int from, int to);
    /** Clears the row's step selection. */
    void clearStepSelection();
    /** Steps of the lane: bound leading cells of a growable lane, else 64. */
    int getNumSteps();
    /** Selected steps among the lane's steps. */
    int getNumSelectedSteps();
    /** The first selected cell's index, -1 when none. */
    int getFirstSelectedStep();
    /** The last selected step among the lane's steps, -1 when none. */
    int getLastSelectedStep();
    /** The first selected cell, or null. */
    SequencerStepComponentBase* getFirstSelectedStepComponent();
    /** Tells the delegate and sets the lane button's state. */
    void setLaneSelected (bool selected);
    /** The anchor when a step is selected, else 0. */
    int getFocusedStep();
    /** The anchor of Shift ranges (-1: none). */
    int getAnchorStep() const noexcept { return anchorStep; }

    /** Lights the playing step. */
    void setPlayingStep (int index);
    /** Lights the playing step of a lane-status entry. */
    void setPlayingStep (const CommonProduct::CommonProductClient::LaneStatus& entry);

    /** Width of step 0. */
    int getStepCellWidth();
    /** Left edge of a step cell. */
    int getStepLeft (int index);
    /** Right edge of a step cell. */
    int getStepRight (int index);
    /** X of a handle box at a step (clamped 0..63) on the start or end side. */
    int getHandleX (int index, bool endSide);

    /** Places the handles and markers. */
    void updateHandles();
    /** Shows the "+" where the lane has room for a step. */
    void updateAddStepButton();
    /** Follows a change of the lane's steps. */
    void refreshSteps();
    /** Removes the lane's solo. */
    void clearSoloStep();

    /** Cuts (or with cut false copies) the selected steps; true when it did. */
    bool cutSteps (bool cut);
    /** Pastes over the selected steps, or appends without a selection. */
    bool pasteOverSteps();
    /** Inserts the clipboard's steps before or after the selection. */
    bool pasteSteps (bool before);
    /** Appends a copy of the last step. */
    bool addStep();
    /** Deletes the selected steps unless all are selected. */
    bool deleteSteps();
    /** Solos the selected step, or removes the solo from it. */
    bool toggleSoloStep();
    /** Opens the step context menu. */
    void showContextMenu();

    /** The lane's index (0 Timing ... 5 Step Seq). */
    int getLaneIndex() const noexcept { return laneIndex; }
    /** The lane model. */
    LaneParameterModel& getLaneModel() const noexcept { return *laneModel; }
    /** The container. */
    SequencerStepListsComponent& getContainer() const noexcept { return container; }
    /** Sets the lane editor told of selections (may be null). */
    void setDelegate (Delegate* newDelegate) noexcept { delegate = newDelegate; }
    /** The delegate, or null. */
    Delegate* getDelegate() const noexcept { return delegate; }
    /** The cell of a step 0..63. */
    SequencerStepComponentBase& getStep (int index) const { return *steps[index]; }
    /** The lane button, or null. */
    SelectLaneButton* getLaneButton() const noexcept { return laneButton.get(); }
    /** The "+" button, or null. */
    juce::Component* getAddStepButton() const noexcept { return addStepButton.get(); }
    /** A handle: 0 loop start, 1 loop end, 2 start, 3 end (null when absent). */
    EditableStartEndHandle* getHandle (int type) const noexcept { return handles[type].get(); }
    /** A marker of the same types (null when absent). */
    StartEndHandle* getMarker (int type) const noexcept { return markers[type].get(); }
    /** A connection of the lane model by name. */
    ParameterConnection* laneConnection (const char* name) const;

    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    void sectionObjectsChanged (ParameterModelSection&) override;
    void connectionValueChanged (ParameterConnection&) override;
    void connectionModulatedPositionChanged (ParameterConnection&) override;
    void connectionTargetChanged (ParameterConnection&) override;
    void handleAsyncUpdate() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

protected:
    /** Adds the 64 cells in order, then shows the "+" and registers the commands; the kinds call it. */
    void addSteps (std::vector<std::unique_ptr<SequencerStepComponentBase>> cells);
    /** Starts listening to the lane model. */
    void startListening();
    /** Stops listening to the lane model. */
    void stopListening();

    std::vector<std::unique_ptr<SequencerStepComponentBase>> steps;

private:
    /** Opens the context menu on right presses of the row and of all its children. */
    struct ContextMenuOpener : juce::MouseListener
    {
        explicit ContextMenuOpener (SequencerStepListComponentBase& owner) : row (owner) {}
        void mouseDown (const juce::MouseEvent& event) override;
        SequencerStepListComponentBase& row;
    };

    void markHandlesChanged();
    juce::String undoNameForCount (const char* singular, const char* plural, int count) const;
    Object* getStepListObject();
    std::vector<int> selectedIndices();
    void refillFixedLane (Object& group, int numSteps, int removed);
    int clipboardItemCount();
    bool clipboardMatches();

    std::unique_ptr<SelectLaneButton> laneButton;
    std::unique_ptr<juce::Component> addStepButton;
    std::unique_ptr<StartEndHandle> markers[4];
    std::unique_ptr<EditableStartEndHandle> handles[4];
    int anchorStep = -1;
    Delegate* delegate = nullptr;
    SequencerStepListsComponent& container;
    LaneParameterModel* laneModel = nullptr;
    int laneIndex = 0;
    std::recursive_mutex lock;
    bool stepsChanged = false;
    bool handlesChanged = false;
    bool listening = false;
    ContextMenuOpener contextMenuOpener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerStepListComponentBase)
};
} // namespace Corvane::Common
