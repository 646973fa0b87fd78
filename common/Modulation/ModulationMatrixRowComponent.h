#pragma once

#include "common/Modulation/ModulationRowComponentBase.h"

namespace Corvane::Common
{
class CachedGlyphLabel;
class ValueEdit;
class ValueSlider;

/** A row of the modulation matrix: the destination's name and value, the source, the intensity,
    the intensity's source and, for a routed modulation, the remove button. */
class ModulationMatrixRowComponent : public ModulationRowComponentBase
{
public:
    /** Hands out spans of a width from the left, each clipped to what remains. */
    struct ClippedSpans
    {
        /** The width to share out. */
        int width;
        /** Where the next span starts. */
        int x = 0;
        /** The start and the clipped width of the next span of wanted pixels. */
        std::pair<int, int> take (int wanted);
    };

    /** The row of a built-in modulation (or a fixed-source one) of destination, named name. */
    ModulationMatrixRowComponent (const juce::String& name, ParameterConnection& destination, int index, ParameterConnection* intensity,
                                  int sourceId, const juce::String& sourceName);
    /** The row of routed modulation index of destination; its source can be changed only when sourceEditable. */
    ModulationMatrixRowComponent (const juce::String& name, ParameterConnection& destination, int index, bool sourceEditable);
    ~ModulationMatrixRowComponent() override;

    /** The destination's name as shown. */
    juce::String getName() const;
    /** The destination's value edit. */
    ValueEdit& getValueEdit() const noexcept { return *valueEdit; }
    /** The intensity's value edit. */
    ValueEdit& getIntensityEdit() const noexcept { return *intensityEdit; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<CachedGlyphLabel> nameLabel;
    std::unique_ptr<ValueSlider> valueSlider;
    std::unique_ptr<ValueEdit> valueEdit;
    std::unique_ptr<ValueEdit> intensityEdit;
    std::unique_ptr<ValueSlider> intensitySlider;
};
} // namespace Corvane::Common
