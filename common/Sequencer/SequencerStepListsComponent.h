#pragma once

#include "API/Client/CommonProductClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class SequencerComponentBase;
class SequencerParameterModel;
class SequencerStepListComponentBase;

/** Stacks the step rows of a sequencer's lanes and coordinates the selection across them; the
    look of the rows (sizes, colours, fonts) comes from here, so a product sets it once. */
class SequencerStepListsComponent : public juce::Component, public juce::Button::Listener, public juce::AsyncUpdater
{
public:
    /** The lane-status record of one layer. */
    using LaneStatus = CommonProduct::CommonProductClient::SequencerLaneStatus;

    /** A container hosted by the lane editor host (may be null); rows with lane buttons of
        laneButtonWidth (0: none); canAddSteps for lanes that grow and shrink. */
    SequencerStepListsComponent (SequencerComponentBase* host, int laneButtonWidth, bool canAddSteps);
    ~SequencerStepListsComponent() override;

    /** Corner size of the cells. */
    virtual float getCornerSize() { return 2.0f; }
    /** Gap above each row. */
    virtual int getRowTopGap (int zoom);
    /** Gap below each row. */
    virtual int getRowBottomGap (int zoom);
    /** Height of each row. */
    virtual int getRowHeight (int zoom);
    /** Width of a step cell at a zoom. */
    virtual int getStepWidth (int zoom);
    /** Gap between step cells at a zoom. */
    virtual int getStepGap (int zoom);
    /** The "+" button of a growable row. */
    virtual std::unique_ptr<juce::Component> createAddStepButton (SequencerStepListComponentBase& row);
    /** Outline colour of selected steps. */
    virtual juce::Colour getSelectionColour() { return juce::Colour (0xffd48600); }
    /** Outline colour of the soloed step. */
    virtual juce::Colour getSoloColour() { return juce::Colour (0xffe0ce09); }
    /** Line thickness of the selection outline. */
    virtual float getSelectionLineThickness() { return 2.0f; }
    /** Line thickness of the solo outline. */
    virtual float getSoloLineThickness() { return 2.0f; }
    /** Font of the cells' value texts. */
    virtual juce::Font getValueFont();
    /** Colour of a cell's value text. */
    virtual juce::Colour getValueTextColour (bool playing, bool inRange, int lane);
    /** Colour of a cell's value bar. */
    virtual juce::Colour getValueBarColour (bool playing, bool inRange, int lane);
    /** Background colour. */
    virtual juce::Colour getBackgroundColour() { return juce::Colour (0xff1c1c1c); }
    /** Colour of a cell without a step. */
    virtual juce::Colour getEmptyStepColour() { return juce::Colour (0xff1c1c1c); }
    /** The fill of a bound cell over area. */
    virtual juce::FillType getStepFill (juce::Rectangle<float> area, bool playing, bool inRange, int lane);
    /** Binds every row to the lane of the same index in model. */
    virtual void rebindLaneModels (SequencerParameterModel& model);
    /** Lights each row's playing step from the record of the shown layer. */
    virtual void setPlayingSteps (const LaneStatus& status);
    /** Width needed at zoom; fixedWidth ignores the lanes' step counts. */
    virtual int getRequiredWidth (int zoom, bool fixedWidth);
    /** Height needed for all rows. */
    virtual int getRequiredHeight();

    /** Takes a row (not owned: the product keeps it as a child) in lane order. */
    void addRow (SequencerStepListComponentBase* row);
    /** The rows, in lane order. */
    const juce::Array<SequencerStepListComponentBase*>& getRows() const noexcept { return rows; }
    /** Selects a lane: clears every step selection, tells each row whether it is the lane. */
    void selectLane (int laneIndex);
    /** Clears the step selection of every row whose lane is not laneIndex (-1: all rows). */
    void clearStepSelectionExcept (int laneIndex);
    /** Tells every row it is not selected. */
    void deselectAllLanes();
    /** Removes the solo of every lane. */
    void clearAllSoloSteps();
    /** Sizes the container to what it needs, or lays it out again. */
    void updateSize();
    /** Stores the zoom factor and updates the size, which lays the rows out again even when the factor is unchanged. */
    void setZoomFactor (int factor);
    /** The zoom factor (1, 2 or 4). */
    int getZoomFactor() const noexcept { return zoomFactor; }
    /** The lane editor that hosts the rows, or null. */
    SequencerComponentBase* getHost() const noexcept { return host; }
    /** The command target after the rows', or null for the application. */
    juce::ApplicationCommandTarget* getNextCommandTarget() const noexcept { return nextCommandTarget; }
    /** Sets the command target after the rows'. */
    void setNextCommandTarget (juce::ApplicationCommandTarget* target) noexcept { nextCommandTarget = target; }
    /** Width of the lane buttons (0: none). */
    int getLaneButtonWidth() const noexcept { return laneButtonWidth; }
    /** Whether rows can add steps (growable lanes). */
    bool canAddSteps() const noexcept { return addSteps; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void handleAsyncUpdate() override;

protected:
    juce::Array<SequencerStepListComponentBase*> rows;

private:
    int zoomFactor = 1;
    SequencerComponentBase* host = nullptr;
    juce::ApplicationCommandTarget* nextCommandTarget = nullptr;
    int laneButtonWidth = 0;
    bool addSteps = true;
};
} // namespace Corvane::Common
