#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvane::Common
{
/** A combo box of the effect types of one category, with the category's " (All)" group entries;
    one wheel notch steps one type. */
class EffectTypeSelectorBase : public juce::ComboBox
{
public:
    /** Draws under the box; called with the local bounds before the box draws itself. */
    using PaintHook = std::function<void (juce::Graphics&, juce::Rectangle<int>)>;

    /** The types of category (0 EQ and dynamics, 1 modulation, 2 delay, 3 reverb); item i + 1 is
        the category's entry i. */
    explicit EffectTypeSelectorBase (int category);

    /** Steps the selection by one, down selecting the next type. */
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    /** The category shown. */
    int getCategory() const noexcept { return category; }
    /** Switches wheel stepping on or off. */
    void setWheelEnabled (bool enabled) noexcept { wheelEnabled = enabled; }
    /** Sets the hook drawn under the box (empty: none). */
    void setPaintHook (PaintHook hook) { paintHook = std::move (hook); }

    /** The selected entry's name without " (All)"; no selection counts as the first entry. */
    juce::String getSelectedTypeName() const;
    /** The selected entry's identifier text. */
    juce::String getSelectedTypeUuid() const;

private:
    int selectedEntryIndex() const;

    int category = 0;
    bool wheelEnabled = true;
    juce::Time lastWheelTime;
    PaintHook paintHook;
};
} // namespace Corvane::Common
