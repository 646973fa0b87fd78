#pragma once

#include "common/Sequencer/SequencerComponentBase.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"
#include "common/Widgets/DividerComponent.h"
#include "common/Widgets/KnobWithLabel.h"
#include "common/Widgets/NoteSlider.h"
#include "common/Widgets/SimpleParameterTextButton.h"
#include "common/Widgets/ValueEdit.h"
#include "common/Widgets/WidgetWithLabel.h"

namespace Corvane::Common
{
class DatabasePopupOwner;

/** The wave-sequence editor of one layer: the sequence controls, zoom and master progress in a
    left column with the selected lane's or step's panel below, and the rows of all lanes in a
    horizontally scrolling view. A product completes it with its rows and panels. */
class SequencerComponent : public SequencerComponentBase
{
public:
    class LaneEditComponent;
    class TimingLaneEditComponent;
    class PitchLaneEditComponent;
    class ShapeLaneEditComponent;
    class StepSeqLaneEditComponent;
    class StepEditComponentWithProbability;
    class TimingStepEditComponent;
    class PitchStepEditComponent;
    class ShapeStepEditComponent;
    class StepSeqStepEditComponent;

    /** The editor of model for layerIndex; popupOwner serves the sequence selector. */
    SequencerComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, SequencerParameterModel& model, int layerIndex);
    ~SequencerComponent() override;

    const LaneStatus& getLaneStatus() override;
    void updateMasterControls() override;
    MasterProgress* getMasterProgress() override { return masterProgress.get(); }
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;
    void laneSelectionChanged (SequencerStepListComponentBase& list, int laneIndex, bool selected) override;
    void stepSelectionChanged (SequencerStepListComponentBase& list, int laneIndex, int stepIndex) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** "Sync All Notes". */
    SimpleParameterTextButton& getSyncAllNotesButton() const noexcept { return *syncAllNotes; }
    /** "Use Master". */
    SimpleParameterTextButton& getUseMasterButton() const noexcept { return *useMaster; }
    /** The master duration by time. */
    KnobWithLabel& getDurationKnob() const noexcept { return *durationKnob; }
    /** The master duration by note value. */
    WidgetWithLabel<NoteSlider>& getDurationNoteSlider() const noexcept { return *durationNote; }
    /** The note value's multiplier. */
    WidgetWithLabel<ValueEdit>& getMultiplier() const noexcept { return *multiplier; }
    /** The "Master" label. */
    CachedGlyphLabel& getMasterLabel() const noexcept { return *masterLabel; }
    /** The sequence selector. */
    DatabaseSaveLoadIncDecComponent& getSequenceSelector() const noexcept { return *sequenceSelector; }
    /** The divider in the selected lane's colour. */
    DividerComponent& getDivider() const noexcept { return *divider; }
    /** The master-control component, or null. */
    juce::Component* getMasterControlComponent() const noexcept { return masterControl.get(); }

protected:
    /** Installs the product's master-control component (shown with "Master" while Use Master is on). */
    void setMasterControlComponent (std::unique_ptr<juce::Component> component);

private:
    std::unique_ptr<DatabaseSaveLoadIncDecComponent> sequenceSelector;
    std::unique_ptr<SimpleParameterTextButton> syncAllNotes;
    std::unique_ptr<SimpleParameterTextButton> useMaster;
    std::unique_ptr<KnobWithLabel> durationKnob;
    std::unique_ptr<WidgetWithLabel<NoteSlider>> durationNote;
    std::unique_ptr<WidgetWithLabel<ValueEdit>> multiplier;
    std::unique_ptr<MasterProgress> masterProgress;
    std::unique_ptr<CachedGlyphLabel> masterLabel;
    std::unique_ptr<juce::Component> masterControl;
    std::unique_ptr<DividerComponent> divider;
    int margin = 2;
};
} // namespace Corvane::Common
