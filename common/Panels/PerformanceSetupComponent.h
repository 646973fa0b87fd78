#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"
#include "common/Widgets/KnobWithLabel.h"

namespace Corvane::Common
{
class DatabasePopupOwner;
class PerformanceParameterModel;

/** The performance's part of the "Keyboard & Setup" tab: volume, octave, transpose, tempo, hold
    and the performance scale (whether it is used, which of its two scales plays, and each scale's
    selection and key). */
class PerformanceSetupComponent : public ComponentWithModulationsBase
{
public:
    /** The setup of performance's controls; the scale selectors open their lists in popupOwner. */
    PerformanceSetupComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, PerformanceParameterModel& performance);
    ~PerformanceSetupComponent() override;

    void resized() override;
    /** The "Vol" and "Tempo" connections. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** The "Vol" slider. */
    WidgetWithLabel<ValueSlider>& getVolume() noexcept { return volume; }
    /** The "Octave" knob. */
    KnobWithLabel& getOctaveKnob() noexcept { return octave; }
    /** The "Transp" knob. */
    KnobWithLabel& getTransposeKnob() noexcept { return transpose; }
    /** The "Tempo" knob. */
    KnobWithLabel& getTempoKnob() noexcept { return tempo; }
    /** The "Use Performance Scale" toggle. */
    SimpleParameterTextButton& getUseScaleToggle() noexcept { return useScale; }
    /** The "Scale Select" button with its caption. */
    WidgetWithLabel<SimpleParameterTextButton>& getScaleSelect() noexcept { return scaleSelect; }
    /** The selector of scale index (0 or 1). */
    DatabaseSaveLoadIncDecComponent& getScaleSelector (int index) noexcept { return index == 0 ? scale1Selector : scale2Selector; }
    /** The key pop-up of scale index (0 or 1). */
    PopupMenuLabel& getScaleKey (int index) noexcept { return index == 0 ? scale1Key : scale2Key; }
    /** The "1:" or "2:" label of scale index. */
    CachedGlyphLabel& getScaleLabel (int index) noexcept { return index == 0 ? scale1Label : scale2Label; }
    /** The "Hold" toggle. */
    SimpleParameterTextButton& getHoldToggle() noexcept { return hold; }

private:
    juce::Label heading { "Performance Setup", "Performance Setup" };
    WidgetWithLabel<ValueSlider> volume;
    KnobWithLabel octave, transpose, tempo;
    SimpleParameterTextButton useScale;
    WidgetWithLabel<SimpleParameterTextButton> scaleSelect;
    CachedGlyphLabel scale1Label;
    DatabaseSaveLoadIncDecComponent scale1Selector;
    PopupMenuLabel scale1Key;
    CachedGlyphLabel scale2Label;
    DatabaseSaveLoadIncDecComponent scale2Selector;
    PopupMenuLabel scale2Key;
    SimpleParameterTextButton hold;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceSetupComponent)
};
} // namespace Corvane::Common
