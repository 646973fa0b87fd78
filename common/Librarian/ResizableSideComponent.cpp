/*
 * Lays out a titled column with a drag grip on one side and remembers its width between instances.
 * The constructor creates the children, then picks the width from the settings or the default, and
 * the destructor writes the current width back under the same key. While dragging, the grip takes
 * its limits from the constrainer, which therefore has to outlive it.
 */
#include "common/Librarian/ResizableSideComponent.h"

#include "common/Application/ApplicationContext.h"

namespace Corvane::Common
{
namespace
{
constexpr int backgroundColourId = 3;
constexpr int titleColourId = 38;
constexpr int gripWidth = 5;
} // namespace

ResizableSideComponent::ResizableSideComponent (ApplicationContext& contextToUse, const juce::String& titleText,
                                                const juce::String& key, int edgeToDrag, juce::Font titleFont,
                                                int marginToUse, int defaultWidth, int minimumWidth)
    : context (contextToUse), title (titleText), widthKey (key), edge (edgeToDrag), margin (marginToUse)
{
    // JUCE doesn't paint what lies behind an opaque component, so paint has to cover the whole
    // area.
    setOpaque (true);

    titleLabel = std::make_unique<CachedGlyphLabel> (title, titleFont, juce::Justification::centredLeft);
    titleLabel->setBorderSize (juce::BorderSize<int> (0));
    titleLabel->setColour (juce::Label::textColourId, getLookAndFeel().findColour (titleColourId));
    addAndMakeVisible (*titleLabel);

    divider = std::make_unique<DividerComponent>();
    addAndMakeVisible (*divider);

    constrainer.setMinimumWidth (minimumWidth);
    constrainer.setMaximumWidth (maximumWidth);

    resizer = std::make_unique<juce::ResizableEdgeComponent> (
        this, &constrainer, edge == 0 ? juce::ResizableEdgeComponent::leftEdge : juce::ResizableEdgeComponent::rightEdge);
    // Keeps the grip reachable above content that a subclass adds later and lays over the edge.
    resizer->setAlwaysOnTop (true);
    addAndMakeVisible (*resizer);

    // With a minimum of 150, a stored 0 becomes 150 and a stored 900 becomes 400; without a stored
    // value the default is taken as it is.
    int width = defaultWidth;

    if (auto* settings = context.getSettings(); settings != nullptr && settings->containsKey (widthKey))
        // A stored 0 or a width from another layout would leave the grip out of reach.
        width = juce::jlimit (minimumWidth, maximumWidth, settings->getIntValue (widthKey));

    // This already calls resized, in this class's version since the object is still under
    // construction, so all three children must exist by now. The height is left at 0 for the
    // parent to set.
    setBounds (getX(), getY(), width, 0);
}

ResizableSideComponent::~ResizableSideComponent()
{
    if (auto* settings = context.getSettings())
        settings->setValue (widthKey, getWidth());

    divider.reset();
    titleLabel.reset();
    resizer.reset();
}

void ResizableSideComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (backgroundColourId));
}

void ResizableSideComponent::resized()
{
    // At full height the title takes 32 pixels and the line is drawn at y 31, inside the row. A
    // panel 20 high gets a title of 20 with the line at 19, and one without height hides the line.
    const int height = juce::jmax (juce::jmin (getHeight(), titleRowHeight), 0);
    const int width = juce::jmax (getWidth() - 2 * margin, 0);
    titleLabel->setBounds (margin, 0, width, height);
    divider->setBounds (margin, juce::jmax (height - 1, 0), width, height >= 1 ? 1 : 0);

    const int grip = juce::jmin (getWidth(), gripWidth);
    resizer->setBounds (edge == 0 ? 0 : getWidth() - grip, 0, grip, getHeight());
}
} // namespace Corvane::Common
