#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/Sequencer/SequencerParameterModel.h"
#include "common/Sequencer/SequencerStepListComponentBase.h"
#include "common/Sequencer/SequencerStepListsComponent.h"

#include <array>

namespace Corvane::Common
{
/** What every lane editor shares: the zoom buttons, the step view with its rows, one lane panel
    and one step panel per lane, the model and layer, the lane-status cache and the lane colours.
    It answers the zoom buttons and the rows' selection. */
class SequencerComponentBase : public ComponentWithModulationsBase,
                               public juce::Button::Listener,
                               public ParameterConnection::Listener,
                               public SequencerStepListComponentBase::Delegate
{
public:
    using LaneStatus = SequencerStepListsComponent::LaneStatus;
    using LaneParameterModel = SequencerModels::LaneParameterModel;
    using StepParameterModel = SequencerModels::StepParameterModel;

    /** The panel of a selected lane. */
    class LaneEditComponentBase : public ComponentWithModulationsBase
    {
    public:
        using ComponentWithModulationsBase::ComponentWithModulationsBase;
        /** Replaces the stored lane model (the controls keep their bindings). */
        virtual void setLaneModel (LaneParameterModel& model) { laneModel = &model; }

    protected:
        LaneParameterModel* laneModel = nullptr;
    };

    /** The panel of a selected step: its controls edit the step model, which the editor files
        under the selected step's path. */
    class StepEditComponentBase : public ComponentWithModulationsBase
    {
    public:
        /** A panel over laneModel and stepModel, registered with manager. */
        StepEditComponentBase (ModulationManagerComponent* manager, LaneParameterModel& laneModel, StepParameterModel& stepModel);
        /** Replaces both models. */
        virtual void setModels (LaneParameterModel& lane, StepParameterModel& step);
        /** Whether several steps are selected; nothing here. */
        virtual void setMultipleSelection (bool) {}
        /** Sets the title; nothing here. */
        virtual void setTitle (const juce::String&) {}
        /** The lane model. */
        LaneParameterModel& getLaneModel() const noexcept { return *laneModel; }
        /** The step model. */
        StepParameterModel& getStepModel() const noexcept { return *stepModel; }

    protected:
        LaneParameterModel* laneModel;
        StepParameterModel* stepModel;
    };

    /** The thin bar of the master duration's progress. */
    class MasterProgress : public juce::Component
    {
    public:
        /** Stores and repaints a changed progress (0..1; more fills the bar, NaN is ignored). */
        virtual void setProgress (float newProgress);
        /** The progress shown. */
        float getProgress() const noexcept { return progress; }
        void paint (juce::Graphics& g) override;

    private:
        float progress = 0.0f;
    };

    /** The step view: the rows over a dark ground with a line in each lane's colour. */
    class StepListViewport : public juce::Viewport
    {
    public:
        explicit StepListViewport (SequencerComponentBase& editor);
        void paint (juce::Graphics& g) override;

    private:
        SequencerComponentBase& editor;
    };

    /** An editor of model for the layer layerIndex, registered with manager. */
    SequencerComponentBase (ModulationManagerComponent* manager, SequencerParameterModel& model, int layerIndex);
    ~SequencerComponentBase() override;

    /** The lane-status record of the editor's layer. */
    virtual const LaneStatus& getLaneStatus() = 0;
    /** Shows the master controls as "Use Master" and the timing "Mode" ask. */
    virtual void updateMasterControls() = 0;
    /** Edits another model (and layer): the rows rebind to its lanes. */
    virtual void setModel (SequencerParameterModel& model, int layerIndex);
    /** Sets the zoom (4 "16", 2 "32", 1 "64") and sizes the rows. */
    virtual void setZoom (int zoom);
    /** The master progress bar. */
    virtual MasterProgress* getMasterProgress() = 0;

    /** Pushes a changed lane-status record to the progress bar and the rows. */
    void layoutChanged() override;
    void buttonClicked (juce::Button* button) override;
    void connectionValueChanged (ParameterConnection&) override;
    void connectionTargetChanged (ParameterConnection&) override;

    /** Points a step panel at one step: files its step model under the step's path and titles it. */
    void setEditedStep (StepEditComponentBase& panel, SequencerStepComponentBase& step);

    /** The colour of a lane (0..6). */
    juce::Colour getLaneColour (int lane) const;
    /** The model. */
    SequencerParameterModel& getModel() const noexcept { return *model; }
    /** The layer index. */
    int getLayerIndex() const noexcept { return layerIndex; }
    /** The step-lists container, or null. */
    SequencerStepListsComponent* getStepLists() const noexcept { return stepLists.get(); }
    /** The step view, or null. */
    StepListViewport* getViewport() const noexcept { return viewport.get(); }
    /** A zoom button: 0 "16", 1 "32", 2 "64" (null until made). */
    juce::Button* getZoomButton (int index) const noexcept { return zoomButtons[(size_t) index].get(); }
    /** The lane panel of a lane. */
    juce::Component* getLaneEditPanel (int lane) const noexcept { return laneEditPanels[lane]; }
    /** The step panel of a lane. */
    StepEditComponentBase* getStepEditPanel (int lane) const noexcept { return stepEditPanels[lane]; }
    /** The record last pushed. */
    const LaneStatus& getLaneStatusCache() const noexcept { return laneStatusCache; }

protected:
    /** Listens to "Use Master" and the timing "Mode" of the model. */
    void startListening();
    /** Stops listening to them. */
    void stopListening();

    std::array<std::unique_ptr<juce::Button>, 3> zoomButtons;
    std::unique_ptr<StepListViewport> viewport;
    std::unique_ptr<SequencerStepListsComponent> stepLists;
    juce::OwnedArray<juce::Component> laneEditPanels;
    juce::OwnedArray<StepEditComponentBase> stepEditPanels;
    SequencerParameterModel* model;
    int layerIndex;
    LaneStatus laneStatusCache;
    std::array<juce::uint32, 7> laneColours {};
};
} // namespace Corvane::Common
