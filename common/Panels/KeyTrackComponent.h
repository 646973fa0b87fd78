#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Panels/KeyTrackGraphicComponent.h"
#include "common/Widgets/KnobWithLabel.h"
#include "common/Widgets/ModulationSourceLabel.h"

namespace Corvane::Common
{
class KeyTrackParameterModel;

/** The panel of one key track of a layer: its drawing, the three break keys, the four slopes and
    how strongly it drives its destination. */
class KeyTrackComponent
    : public CopyableComponentBase<ComponentWithModulationsBase>
{
public:
    /** A panel titled title over model, whose Intensity knob is bound to intensity (may be null). */
    KeyTrackComponent (const juce::String& title, juce::DragAndDropContainer* dragContainer,
                       ModulationManagerComponent* manager, KeyTrackParameterModel& model, ParameterConnection* intensity);
    ~KeyTrackComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The key-track section the panel edits. */
    KeyTrackParameterModel& getModel() const noexcept { return model; }
    /** The title, a modulation source. */
    ModulationSourceLabel& getTitle() noexcept { return title; }
    /** The Intensity knob. */
    KnobWithLabel& getIntensityKnob() noexcept { return intensityKnob; }
    /** The Low, Mid and High Key edits. */
    WidgetWithLabel<ValueEdit>& getKeyEdit (int index) noexcept { return *keyEdits[(size_t)index]; }
    /** The Low, Low-Mid, Mid-High and High Slope knobs. */
    KnobWithLabel& getSlopeKnob (int index) noexcept { return *slopeKnobs[(size_t)index]; }
    /** The drawing. */
    KeyTrackGraphicComponent& getGraphic() noexcept { return graphic; }

private:
    KeyTrackParameterModel& model;
    ModulationSourceLabel title;
    KnobWithLabel intensityKnob;
    std::array<std::unique_ptr<WidgetWithLabel<ValueEdit>>, 3> keyEdits;
    std::array<std::unique_ptr<KnobWithLabel>, 4> slopeKnobs;
    KeyTrackGraphicComponent graphic;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyTrackComponent)
};
} // namespace Corvane::Common
