#pragma once

#include "common/Parameter/ParameterConnection.h"
#include "common/Widgets/PopupValueComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class SequencerStepListComponentBase;
class SequencerStepListsComponent;

/** One step cell of a step row: draws the step, turns clicks into the row's selection, opens the
    menu of the step's values and shows the value in a popup while dragged. A cell whose
    connection has no target is a position beyond the lane's length and draws empty. */
class SequencerStepComponentBase : public juce::Component, public juce::Timer, public ParameterConnection::Listener
{
public:
    /** The outline of a selected or soloed cell, over the whole cell. */
    class SelectionRectangle : public juce::Component
    {
    public:
        explicit SelectionRectangle (SequencerStepComponentBase& cell);
        void paint (juce::Graphics& g) override;

    private:
        SequencerStepComponentBase& cell;
    };

    /** Writes the value chosen in the value menu to a cell that may be gone by then. */
    class MenuPopupCallback : public juce::ModalComponentManager::Callback
    {
    public:
        explicit MenuPopupCallback (SequencerStepComponentBase& cell);
        void modalStateFinished (int result) override;

    private:
        juce::Component::SafePointer<SequencerStepComponentBase> cell;
    };

    /** Cell stepIndex of lane laneIndex in row, showing connection (may be null). */
    SequencerStepComponentBase (SequencerStepListComponentBase& row, ParameterConnection* connection, int laneIndex, int stepIndex);
    ~SequencerStepComponentBase() override;

    /** Shows another connection. */
    virtual void setConnection (ParameterConnection* newConnection);
    /** Whether a press opens the value menu. */
    virtual bool hasValueMenu (const juce::MouseEvent& event);
    /** Whether a drag shows the value popup. */
    virtual bool showsValuePopup();
    /** Opens the menu of the step's values. */
    virtual void showValueMenu();

    /** Whether the cell has a step (its connection has a target). */
    bool isBound() const;
    /** Whether the step lies in the lane's loop range. */
    bool isInLoopRange() const;
    /** Whether the step is the lane's solo step. */
    bool isSoloStep() const;
    /** Sets the selected flag, repainting the outline when it changes. */
    void setSelected (bool shouldBeSelected);
    /** Whether the cell is selected. */
    bool isSelected() const noexcept { return selected; }
    /** Sets the playing flag, repainting when it changes. */
    void setPlaying (bool shouldBePlaying);
    /** Whether the instrument plays this step. */
    bool isPlaying() const noexcept { return playing; }
    /** Whether the value menu is open. */
    bool isMenuShowing() const noexcept { return menuShowing; }
    /** The step index (0..63). */
    int getStepIndex() const noexcept { return stepIndex; }
    /** The lane index. */
    int getLaneIndex() const noexcept { return laneIndex; }
    /** The step's main connection, or null. */
    ParameterConnection* getConnection() const noexcept { return connection; }
    /** The row. */
    SequencerStepListComponentBase& getRow() const noexcept { return row; }
    /** The row's container. */
    SequencerStepListsComponent& getContainer() const;
    /** The selection outline. */
    SelectionRectangle& getSelectionRectangle() noexcept { return selectionRectangle; }
    /** The value popup, or null. */
    PopupValueComponent* getValuePopup() const noexcept { return valuePopup.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void timerCallback() override;
    void connectionTargetChanged (ParameterConnection&) override;

protected:
    std::unique_ptr<PopupValueComponent> valuePopup;

private:
    friend class MenuPopupCallback;

    bool playing = false;
    bool selected = false;
    bool menuShowing = false;
    bool menuPending = false;
    SequencerStepListComponentBase& row;
    SelectionRectangle selectionRectangle;
    ParameterConnection* connection = nullptr;
    int laneIndex = 0;
    int stepIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerStepComponentBase)
};
} // namespace Corvane::Common
