/*
 * Lays out the editing controls of a sample step in three rows: the multisample selector with its
 * channel, the start offset with the fixed pitch, and a row of knobs ending in the inherited
 * probability knob. Each control is bound by name to a connection of the step model when it is
 * constructed, and resized() places them from the top, clipping to the space left. Only some of
 * the knobs are reported as modulatable.
 */
#include "product/Panels/WaveSequenceSampleStepEditComponent.h"

namespace Corvane::Sonavex
{
namespace
{
using ValueEditWithLabel = Common::WidgetWithLabel<Common::ValueEdit>;
}

WaveSequenceComponent::SampleStepEditComponent::SampleStepEditComponent (Common::DatabasePopupOwner& popupOwner,
                                                                        Common::ModulationManagerComponent* manager, LaneParameterModel& lane,
                                                                        StepParameterModel& step)
    : StepEditComponentWithProbability (manager, lane, step)
{
    const juce::Font font11 (11.0f, juce::Font::plain);
    multisampleCaption = std::make_unique<Common::CachedGlyphLabel> ("Multisample", font11, juce::Justification::centredRight);

    // The selector takes this connection by reference, whereas the other controls take a pointer,
    // so the step model must provide it.
    auto* multisample = step.getConnection ("Multisample");
    jassert (multisample != nullptr);
    multisampleSelector = std::make_unique<Common::DatabaseSaveLoadIncDecComponent> (manager, popupOwner, *multisample, font11, false, juce::String());
    channel = std::make_unique<ValueEditWithLabel> (manager, step.getConnection ("Channel Select"), ValueEditWithLabel::left, "Chan");
    startOffset = std::make_unique<ValueEditWithLabel> (manager, step.getConnection ("Start Offset"), ValueEditWithLabel::left, "Start Offset", 70);
    // The array order matters: resized() places the knobs from left to right by index, and
    // getModulatableConnections picks them by index.
    knobs[0] = std::make_unique<Common::KnobWithLabel> (manager, step.getConnection ("Trim"), juce::String());
    knobs[1] = std::make_unique<Common::KnobWithLabel> (manager, step.getConnection ("Octave"), juce::String());
    knobs[2] = std::make_unique<Common::KnobWithLabel> (manager, step.getConnection ("Transpose"), "Transp");
    knobs[3] = std::make_unique<Common::KnobWithLabel> (manager, step.getConnection ("Tune"), juce::String());
    fixedPitch = std::make_unique<ValueEditWithLabel> (manager, step.getConnection ("Fixed Pitch"), ValueEditWithLabel::left, juce::String());

    // The list type is spelled out because the controls have different classes. Probability is
    // absent since it comes from the base class.
    for (juce::Component* c : std::initializer_list<juce::Component*> { multisampleCaption.get(), multisampleSelector.get(), channel.get(),
                                                                        startOffset.get(), knobs[0].get(), knobs[1].get(), knobs[2].get(),
                                                                        knobs[3].get(), fixedPitch.get() })
        addAndMakeVisible (c);
}

WaveSequenceComponent::SampleStepEditComponent::~SampleStepEditComponent()
{
    // Controls are released in the reverse of the order in which they were created.
    fixedPitch.reset();
    for (auto it = knobs.rbegin(); it != knobs.rend(); ++it)
        it->reset();
    startOffset.reset();
    channel.reset();
    multisampleSelector.reset();
    multisampleCaption.reset();
}

void WaveSequenceComponent::SampleStepEditComponent::resized()
{
    StepEditComponentWithProbability::resized();
    const int w = getWidth();
    const int h = getHeight();

    const int y1 = getControlsTop();
    const int r1 = juce::jmin (h - y1, 18);
    // Each width is cut to what the earlier ones leave. At width 300 the caption takes 70, the
    // selector 142 and the gap 5, so the channel starts at 217 and is 82 wide. At width 200 the
    // selector shrinks to 130 and the channel to 0.
    const int c = juce::jmin (w, 70);
    const int s = juce::jmin (w - c, 142);
    const int g = juce::jmin (w - c - s, 5);
    multisampleCaption->setBounds (0, y1, c, r1);
    multisampleSelector->setBounds (c, y1, s, r1);
    channel->setBounds (c + s + g, y1, juce::jmin (w - c - s - g, 82), r1);

    // Tracks the height left below the rows placed so far. With y1 = 0 and a height of 100, the
    // second row starts at 23 and the knobs at 46, where they get 54 pixels instead of the full
    // 69.
    int remaining = h - y1 - r1;
    const int gap2 = juce::jmin (remaining, 5);
    const int y2 = y1 + r1 + gap2;
    remaining -= gap2;
    const int r2 = juce::jmin (remaining, 18);
    const int e = juce::jmin (w, 114);
    const int gapX = juce::jmin (w - e, 5);
    startOffset->setBounds (0, y2, e, r2);
    fixedPitch->setBounds (e + gapX, y2, juce::jmin (w - e - gapX, 180), r2);
    remaining -= r2;

    const int gap3 = juce::jmin (remaining, 5);
    const int y3 = y2 + r2 + gap3;
    const int kh = juce::jmin (remaining - gap3, 69);
    int x = 0;
    for (juce::Component* knob : std::initializer_list<juce::Component*> { knobs[0].get(), knobs[1].get(), knobs[2].get(), knobs[3].get(),
                                                                           probability.get() })
    {
        // Five full knobs need 305 pixels. At width 300 the first four take 244 and probability
        // gets the remaining 56.
        const int kw = juce::jmin (w - x, 61);
        knob->setBounds (x, y3, kw, kh);
        x += kw;
    }
}

void WaveSequenceComponent::SampleStepEditComponent::getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections)
{
    // Reports Trim, Octave and probability, in that order. Transpose and Tune share the knob row
    // but are not included, and a widget without a connection is skipped.
    for (auto* widget : { static_cast<Common::ParameterWidget*> (knobs[0].get()), static_cast<Common::ParameterWidget*> (knobs[1].get()),
                          static_cast<Common::ParameterWidget*> (probability.get()) })
        if (auto* c = widget->getConnection())
            connections.add (c);
}
} // namespace Corvane::Sonavex
