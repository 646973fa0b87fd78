#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane
{
/** Shows one content component, which keeps its base size, scaled uniformly to fit this
    component's size, anchored at the top left. */
class ScaledComponent : public juce::Component
{
public:
    /** Owns content, shows it as the only child and takes the base size. */
    ScaledComponent (std::unique_ptr<juce::Component> content, int baseWidth, int baseHeight);
    ~ScaledComponent() override;

    /** The content. */
    juce::Component* getContent() const noexcept { return content.get(); }
    /** The scale the last layout gave the content. */
    float getScale() const noexcept { return scale; }

    /** Scales the content by the smaller of the width and the height ratio. */
    void resized() override;

private:
    std::unique_ptr<juce::Component> content;
    const int baseWidth;
    const int baseHeight;
    float scale = 1.0f;
};
} // namespace Corvane
