/*
 * Implements a step cell that shows its parameter as a vertical bar and lets a drag change it. The
 * cell owns the slider, keeps it under the selection rectangle and listens to its mouse events,
 * while the slider refers back to the cell for play state, loop range and lane when it paints.
 * Derived cells swap in their own slider through setSlider(), and setConnection() moves cell and
 * slider to another parameter together.
 */
#include "common/Sequencer/ValueSliderStepComponent.h"

#include "common/Sequencer/SequencerStepListComponentBase.h"
#include "common/Sequencer/SequencerStepListsComponent.h"

namespace Corvane::Common
{
ValueSliderStepComponent::StepSlider::StepSlider (ModulationManagerComponent* manager, ParameterConnection* c, ValueSliderStepComponent& owner)
    : ValueSlider (manager, c, juce::Slider::LinearVertical), cell (owner)
{
    setSliderSnapsToMousePosition (false);
    setShowsModulationHighlight (false);
    setWheelStepsValue (false);
}

void ValueSliderStepComponent::StepSlider::paint (juce::Graphics& g) { paintValueBar (g); }

void ValueSliderStepComponent::StepSlider::paintValueBar (juce::Graphics& g)
{
    if (connection == nullptr || connection->getObject() == nullptr)
        return;

    auto& container = cell.getContainer();
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float d = connection->getNormalisedValue();
    const bool playing = cell.isPlaying();
    const bool inRange = cell.isInLoopRange();
    const int lane = cell.getLaneIndex();
    const auto [low, high] = connection->getIndexRange();
    // The bar grows from the middle only for a plain number whose range spans zero, such as -100
    // to 100. A range of 0 to 100, a unipolar display or a parameter with item texts fills from
    // the bottom.
    const bool bipolar = ! connection->hasItemTextFunction() && ! connection->isUnipolarDisplay() && low < 0 && high >= 1;
    const auto colour = container.getValueBarColour (playing, inRange, lane).withAlpha ((juce::uint8) 94);

    float top = 0.0f;
    float height = 0.0f;
    g.setColour (colour);

    if (! bipolar)
    {
        // With h = 40 and d = 0.25, top is 30 and the bar fills the lowest 10 px.
        top = juce::jmin ((1.0f - d) * h, h);
        height = h - top;
    }
    else
    {
        // The 1 px centre line is drawn for each bipolar value, so a cell at the middle, where the
        // bar has no height, still shows something.
        g.fillRect (juce::Rectangle<float> (0.0f, (h - 1.0f) * 0.5f, w, 1.0f));
        const float t = (h + 1.0f) * 0.5f;
        // With h = 41 the line covers 20 to 21, t is 21 and half is 20, which leaves equal room on
        // both sides.
        const float half = h - juce::jmin (t, h);

        if (d >= 0.5f)
        {
            // Continuing with h = 41, d = 0.75 gives a bar from 10 up to the line at 20.
            top = juce::jmin ((1.0f - d) * 2.0f * half, half);
            height = half - top;
        }
        else
        {
            top = juce::jmin (h, t);
            // Here d = 0.25 gives a bar from 21 to 31, and d = 0 reaches the bottom at 41.
            height = (h - t) - juce::jmin ((h - t) * 2.0f * d, h - t);
        }
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        const int y0 = juce::roundToInt (top);
        // The rounded rectangle is always the whole cell and the clip cuts the bar out of it, so
        // corners are round only where the bar meets the cell's ends. Both edges are rounded
        // before subtracting, which keeps the bar's end on the rounded pixel.
        g.reduceClipRegion (0, y0, juce::roundToInt (w), juce::roundToInt (top + height) - y0);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, container.getCornerSize());
    }

    // Cells 20 px wide or narrower show the bar without text.
    if (w > 20.0f)
    {
        g.setColour (container.getValueTextColour (playing, inRange, lane));
        g.setFont (container.getValueFont());
        g.drawText (connection->getText (false), juce::Rectangle<int> (1, 2, juce::jmax (getWidth() - 2, 0), juce::jmax (getHeight() - 4, 0)),
                    juce::Justification::centred, false);
    }
}

ValueSliderStepComponent::ValueSliderStepComponent (SequencerStepListComponentBase& row, ModulationManagerComponent* manager,
                                                    ParameterConnection* c, int lane, int step)
    : SequencerStepComponentBase (row, c, lane, step)
{
    setSlider (std::make_unique<StepSlider> (manager, c, *this));
    valuePopup = std::make_unique<PopupValueComponent> (c, false);
}

ValueSliderStepComponent::~ValueSliderStepComponent()
{
    // The cell takes itself off the slider's mouse listeners while the slider still exists, then
    // deletes it.
    extra.reset();
    if (slider != nullptr)
        slider->removeMouseListener (this);
    slider.reset();
}

void ValueSliderStepComponent::setSlider (std::unique_ptr<StepSlider> newSlider)
{
    if (slider != nullptr)
    {
        // The old slider is detached before the assignment below deletes it.
        slider->removeMouseListener (this);
        removeChildComponent (slider.get());
    }

    slider = std::move (newSlider);
    addAndMakeVisible (*slider);
    // A newly added child lies on top, so it is moved back to keep the selection rectangle
    // visible. The listener flag true also brings in events from the slider's own children.
    slider->toBehind (&getSelectionRectangle());
    slider->addMouseListener (this, true);
    // The cell's size may not change after a swap, so the new slider gets its bounds here.
    resized();
}

void ValueSliderStepComponent::setConnection (ParameterConnection* newConnection)
{
    SequencerStepComponentBase::setConnection (newConnection);

    if (slider != nullptr)
    {
        slider->setConnection (newConnection);
        // A null connection unbinds the cell. It cannot be passed on as a reference, but the
        // repaint still happens and clears the old bar.
        if (newConnection != nullptr)
            slider->connectionTargetChanged (*newConnection);
        slider->repaint();
    }
}

bool ValueSliderStepComponent::showsValuePopup()
{
    return isBound() && valuePopup != nullptr && getContainer().getZoomFactor() == 1;
}

void ValueSliderStepComponent::resized()
{
    SequencerStepComponentBase::resized();
    if (slider != nullptr)
        slider->setBounds (getLocalBounds());
}
} // namespace Corvane::Common
