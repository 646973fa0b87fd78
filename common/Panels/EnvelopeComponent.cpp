#include "common/Panels/EnvelopeComponent.h"

#include "common/Parameter/Patch/AdsrParameterModel.h"
#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
namespace
{
const std::array<const char*, 4> timeNames { "Attack", "Decay", "Sustain", "Release" };
const std::array<const char*, 3> curveNames { "Attack Curve", "Decay Curve", "Release Curve" };
const std::array<const char*, 3> curveCaptions { "Atk", "Dec", "Rel" };

ParameterConnection* byName (AdsrParameterModel& model, const char* name)
{
    return model.getConnection (name);
}
} // namespace

EnvelopeComponent::EnvelopeComponent (const juce::String& titleText, juce::DragAndDropContainer* dragContainer,
                                      ModulationManagerComponent* manager, AdsrParameterModel& envelope,
                                      ParameterConnection* intensity, ParameterConnection* velocity)
    : CopyableComponentBase<ComponentWithModulationsBase> (&envelope, manager), model (envelope),
      title (titleText, dragContainer, envelope.getModulationSourceId()),
      trigger (manager, byName (envelope, "Trigger Source"), byName (envelope, "Trigger Threshold"),
               envelope.isAmpEnvelope() ? nullptr : byName (envelope, "Trig At Note-On"), "Trigger Source",
               "Threshold"),
      graphic (&envelope)
{
    title.setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
    addAndMakeVisible (title);

    for (size_t i = 0; i < timeKnobs.size(); ++i)
    {
        timeKnobs[i] = std::make_unique<KnobWithLabel> (manager, byName (envelope, timeNames[i]), juce::String());
        addAndMakeVisible (*timeKnobs[i]);
    }

    if (velocity != nullptr)
    {
        velocityKnob = std::make_unique<KnobWithLabel> (manager, velocity, "Velocity");
        addAndMakeVisible (*velocityKnob);
    }

    if (intensity != nullptr)
    {
        intensityKnob = std::make_unique<KnobWithLabel> (manager, intensity, "Intensity");
        addAndMakeVisible (*intensityKnob);
    }

    curveLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (curveLabel);

    for (size_t i = 0; i < curveEdits.size(); ++i)
    {
        curveEdits[i] = std::make_unique<WidgetWithLabel<ValueEdit>> (
            manager, byName (envelope, curveNames[i]), WidgetWithLabel<ValueEdit>::left, curveCaptions[i], 28);
        curveEdits[i]->getWidget().setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));
        addAndMakeVisible (*curveEdits[i]);
    }

    addAndMakeVisible (divider);
    addAndMakeVisible (trigger);
    addAndMakeVisible (graphic);
}

EnvelopeComponent::~EnvelopeComponent() = default;

void EnvelopeComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (CommonLookAndFeel::panelBackgroundColourId));
}

void EnvelopeComponent::resized()
{
    const int a = juce::jmax (0, getWidth() - 10);
    const int bottom = 5 + juce::jmax (0, getHeight() - 10);
    int y = 5;
    const auto take = [&] (int wanted) { return juce::jmin (wanted, juce::jmax (0, bottom - y)); };

    const int titleHeight = take (18);
    title.setBounds (5, y, juce::jmin (a, 120), titleHeight);
    y += titleHeight;
    y += take (2);

    // Top row: the graphic, then Velocity and Intensity (whichever exist) each up to 67 wide.
    const int topHeight = take (69);
    const int graphicWidth = juce::jmin (a, 200);
    graphic.setBounds (5, y, graphicWidth, topHeight);
    int x = 5 + graphicWidth;

    for (auto* knob : { velocityKnob.get(), intensityKnob.get() })
        if (knob != nullptr)
        {
            const int w = juce::jmin (67, juce::jmax (0, a + 5 - x));
            knob->setBounds (x, y, w, topHeight);
            x += w;
        }

    y += topHeight;
    y += take (2);

    const int knobTop = y;
    const int knobHeight = take (69);
    const int l = juce::jmin (a, 268);
    x = 5;

    for (auto& knob : timeKnobs)
    {
        const int w = juce::jmin (67, juce::jmax (0, l + 5 - x));
        knob->setBounds (x, y, w, knobHeight);
        x += w;
    }

    y += knobHeight;
    y += take (10);
    const int dividerHeight = take (2);
    divider.setBounds (5, y, l, dividerHeight);
    y += dividerHeight;
    y += take (2);
    trigger.setBounds (5, y, l, take (36));

    // The curve column right of the knobs; a narrow panel squeezes it to nothing.
    y = juce::jmin (knobTop + 5, bottom);
    const int curveHeight = take (15);
    curveLabel.setBounds (l + 5, y, a - l, curveHeight);
    y += curveHeight;

    for (auto& edit : curveEdits)
    {
        y += take (3);
        const int h = take (15);
        edit->setBounds (l + 7, y, juce::jmax (0, a - l - 4), h);
        y += h;
    }
}

void EnvelopeComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    for (auto* name : timeNames)
        connections.add (byName (model, name));

    for (auto* name : curveNames)
        connections.add (byName (model, name));
}
} // namespace Corvane::Common
