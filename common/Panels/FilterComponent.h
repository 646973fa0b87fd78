#pragma once

#include "common/Panels/ComponentWithEnableButtonBase.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Widgets/DividerComponent.h"
#include "common/Widgets/KnobWithLabel.h"

#include <array>

namespace Corvane::Common
{
/** The "Filter" panel of a layer: type, cutoff and resonance with their modulation amounts, input
    trim and output, and the controls only some filter types offer (resonance character, bass,
    gain, the multi filter with its preset, two modes and manual mix levels). A control whose
    parameter the current filter lacks is hidden. */
class FilterComponent : public CopyableComponentBase<ComponentWithEnableButtonBase>,
                        public ParameterConnection::Listener,
                        private juce::AsyncUpdater
{
public:
    /** A panel over filter. */
    FilterComponent (ModulationManagerComponent* manager, ParameterModelSection& filter);
    ~FilterComponent() override;

    void resized() override;
    /** Cutoff, Resonance, Input Trim, Output and Crossfade. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;
    /** Shows the controls whose parameters the current filter has, and the manual columns of the
        modes set to "Manual". */
    virtual void updateVisibility();

    /** Type and mode changes re-evaluate visibility once the message loop turns, once for a burst. */
    void connectionValueChanged (ParameterConnection&) override { triggerAsyncUpdate(); }
    void connectionTargetChanged (ParameterConnection&) override { triggerAsyncUpdate(); }

    /** Knob indexes of getKnob. */
    enum Knobs
    {
        cutoffKnob,
        resonanceKnob,
        inputTrimKnob,
        outputKnob,
        crossfadeKnob
    };

    /** The Filter Type pop-up. */
    PopupMenuLabel& getTypeMenu() noexcept { return filterType; }
    /** Cutoff, Resonance, Input Trim, Output, Crossfade. */
    KnobWithLabel& getKnob (int index) noexcept { return *knobs[(size_t) index]; }
    /** LFO, Env, Vel->Env and Key Track. */
    WidgetWithLabel<ValueSlider>& getSlider (int index) noexcept { return *sliders[(size_t) index]; }
    /** "Std Res" / "High Res". */
    SimpleParameterTextButton& getResonanceTypeButton() noexcept { return resonanceType; }
    /** "Full Bass" / "Tight Bass". */
    SimpleParameterTextButton& getBassButton() noexcept { return bass; }
    /** The Gain pop-up. */
    PopupMenuLabel& getGainMenu() noexcept { return gain; }
    /** The Gain caption. */
    CachedGlyphLabel& getGainCaption() noexcept { return gainCaption; }
    /** The multi-filter preset pop-up. */
    PopupMenuLabel& getPresetMenu() noexcept { return preset; }
    /** The Preset caption. */
    CachedGlyphLabel& getPresetCaption() noexcept { return presetCaption; }
    /** The pop-ups of mode 1 (0) and mode 2 (1). */
    PopupMenuLabel& getModeMenu (int index) noexcept { return index == 0 ? mode1 : mode2; }
    /** "LP", "HP", "BP", "Dry" of a manual column. */
    CachedGlyphLabel& getManualCaption (int column, int row) noexcept { return *manualCaptions[(size_t) column][(size_t) row]; }
    /** The level edits of a manual column. */
    ValueEdit& getManualEdit (int column, int row) noexcept { return *manualEdits[(size_t) column][(size_t) row]; }
    /** The line left of the manual columns. */
    DividerComponent& getDivider() noexcept { return divider; }

private:
    void handleAsyncUpdate() override { updateVisibility(); }

    PopupMenuLabel filterType;
    std::array<std::unique_ptr<KnobWithLabel>, 5> knobs;
    std::array<std::unique_ptr<WidgetWithLabel<ValueSlider>>, 4> sliders;
    SimpleParameterTextButton resonanceType;
    PopupMenuLabel gain;
    SimpleParameterTextButton bass;
    PopupMenuLabel preset;
    CachedGlyphLabel gainCaption, presetCaption;
    PopupMenuLabel mode1, mode2;
    std::array<std::array<std::unique_ptr<CachedGlyphLabel>, 4>, 2> manualCaptions;
    std::array<std::array<std::unique_ptr<ValueEdit>, 4>, 2> manualEdits;
    DividerComponent divider;
    std::array<ParameterConnection*, 3> followed {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
} // namespace Corvane::Common
