#pragma once

#include "common/Widgets/ModulationSourceLabel.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Panels/EnvelopeGraphicComponent.h"
#include "common/Panels/TriggerComponent.h"
#include "common/Widgets/DividerComponent.h"
#include "common/Widgets/KnobWithLabel.h"

namespace Corvane::Common
{
class AdsrParameterModel;

/** The panel of one envelope of a layer: its drawing, the four time and level knobs, the three
    curve amounts, how strongly it drives its destination, and its trigger. */
class EnvelopeComponent
    : public CopyableComponentBase<ComponentWithModulationsBase>
{
public:
    /** A panel titled title over model; the intensity and velocity knobs exist only for connections given. */
    EnvelopeComponent (const juce::String& title, juce::DragAndDropContainer* dragContainer,
                       ModulationManagerComponent* manager, AdsrParameterModel& model, ParameterConnection* intensity,
                       ParameterConnection* velocity);
    ~EnvelopeComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The four knobs' connections, then the three curve edits'. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** The envelope section the panel edits. */
    AdsrParameterModel& getModel() const noexcept { return model; }
    /** The title. */
    juce::Label& getTitle() noexcept { return title; }
    /** The drawing. */
    EnvelopeGraphicComponent& getGraphic() noexcept { return graphic; }
    /** The trigger strip. */
    TriggerComponent& getTrigger() noexcept { return trigger; }
    /** The velocity knob, or null. */
    KnobWithLabel* getVelocityKnob() noexcept { return velocityKnob.get(); }
    /** The intensity knob, or null. */
    KnobWithLabel* getIntensityKnob() noexcept { return intensityKnob.get(); }
    /** The Attack, Decay, Sustain and Release knobs. */
    KnobWithLabel& getTimeKnob (int index) noexcept { return *timeKnobs[(size_t)index]; }
    /** The Atk, Dec and Rel edits. */
    WidgetWithLabel<ValueEdit>& getCurveEdit (int index) noexcept { return *curveEdits[(size_t)index]; }
    /** The "Curve" caption. */
    juce::Label& getCurveLabel() noexcept { return curveLabel; }
    /** The line over the trigger strip. */
    DividerComponent& getDivider() noexcept { return divider; }

private:
    AdsrParameterModel& model;
    ModulationSourceLabel title; // dragged onto a control, adds a modulation from this section
    std::array<std::unique_ptr<KnobWithLabel>, 4> timeKnobs;
    std::unique_ptr<KnobWithLabel> velocityKnob, intensityKnob;
    juce::Label curveLabel { "Curve", "Curve" };
    std::array<std::unique_ptr<WidgetWithLabel<ValueEdit>>, 3> curveEdits;
    DividerComponent divider;
    TriggerComponent trigger;
    EnvelopeGraphicComponent graphic;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeComponent)
};
} // namespace Corvane::Common
