#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
/** An SVG icon drawn centred and scaled to fit, proportions kept, with one colour replaced. */
class CenteredDrawable : public juce::Component
{
public:
    /** The icon of the SVG data; every colourToReplace in it becomes replacement, unless
        colourToReplace is fully transparent black (0). */
    CenteredDrawable (const void* data, size_t size, juce::Colour colourToReplace, juce::Colour replacement);

    /** Draws the icon within the bounds. */
    void paint (juce::Graphics& g) override;

    /** The icon, or null when the data was not an image. */
    juce::Drawable* getDrawable() const noexcept { return drawable.get(); }

private:
    std::unique_ptr<juce::Drawable> drawable;
};
} // namespace Corvane::Common
