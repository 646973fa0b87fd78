#pragma once

#include "common/Modulation/PluginRandomizeDialog.h"

namespace Corvane::Common
{
class ApplicationContext;
}

namespace Corvane::Sonavex
{
class SonavexParameterModel;

/** The product's randomize dialog: the common controls over the product's scopes, the lane
    scopes offered only while the chosen layer plays a wave sequence, and a "Speed" row for the
    wave sequence scope. */
class SonavexRandomizeDialog : public Common::PluginRandomizeDialog
{
public:
    /** The dialog over model, titled "Randomize" in font; the layer box rebuilds the scope list. */
    SonavexRandomizeDialog (SonavexParameterModel& model, Common::ApplicationContext* context, const juce::Font& font);
    ~SonavexRandomizeDialog() override;

    /** The common layout, then the "Speed" row at the top of the free area. */
    void resized() override;
    /** The common rows, then "Speed" for the wave sequence scope alone. */
    void updateControls() override;
    /** "Perf Mod Knobs" and "Mod Knobs". */
    bool usesModKnobValues (int scopeCode) override;
    /** "Layer A" to "Layer D". */
    bool isLayerScope (int scopeCode) override;
    /** Every scope that acts on one layer's part: the effect slots, filter, pitch, amp, the
        arpeggiator, the layer's mod knobs, the wave sequence and its lanes. */
    bool needsLayer (int scopeCode) override;

    /** Refills the scope list for the layer in the layer box, keeping the selected scope while it
        is still offered, else falling back to the first. */
    void rebuildScopeList();
    /** Chooses a layer (0 to 3) in the layer box and refills the scope list for it, also when it
        was chosen already: its oscillator may have changed since. */
    void selectLayer (int layer);

    /** The "Speed" value field. */
    Common::ValueEdit& getSpeedEdit() noexcept { return *speedEdit; }
    /** The "Speed" caption. */
    Common::CachedGlyphLabel& getSpeedLabel() noexcept { return *speedLabel; }

private:
    /** Whether the oscillator of a layer (0 to 3) plays a wave sequence. */
    bool playsWaveSequence (int layer);

    std::unique_ptr<Common::CachedGlyphLabel> speedLabel;
    std::unique_ptr<Common::ValueEdit> speedEdit;
    SonavexParameterModel& model;
};
} // namespace Corvane::Sonavex
