/*
 * Binds the layer's controls to named connections of its parameter model and places them in three
 * groups: volume, two knobs, and a column of toggles with the channel pop-up. The controls are
 * plain members, so JUCE's child list only refers to them. Volume is the one control offered for
 * modulation.
 */
#include "common/Panels/LayerSetupComponent.h"

#include "common/Parameter/LayerParameterModel.h"

namespace Corvane::Common
{
namespace
{
const juce::Colour offGrey (0xff626262), onBlue (0xff2a7adb), green (0xff3c9a54);
} // namespace

LayerSetupComponent::LayerSetupComponent (ModulationManagerComponent* manager, LayerParameterModel& layer)
    : ComponentWithModulationsBase (manager),
      volume (manager, layer.getConnection ("Layer Volume"), WidgetWithLabel<ValueSlider>::aboveWithoutGap, "Vol"),
      octave (manager, layer.getConnection ("Octave"), {}),
      tune (manager, layer.getConnection ("Tune"), {}),
      useGlobalChannel (manager, layer.getConnection ("Use Global MIDI Channel"), green, onBlue, "Use Layer MIDI Channel",
                        "Use Global MIDI Channel"),
      damper (manager, layer.getConnection ("Receive Damper"), offGrey, onBlue, {}, {}),
      otherControllers (manager, layer.getConnection ("Receive Other CCs"), offGrey, onBlue, {}, {}),
      channel (manager, layer.getConnection ("MIDI Channel"), 11, juce::Justification::centredLeft)
{
    heading.setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
    // Suits the box that resized gives it, at most 45 pixels wide but as high as the body.
    volume.getWidget().setSliderStyle (juce::Slider::LinearVertical);

    for (auto* child : std::initializer_list<juce::Component*> { &heading, &volume, &octave, &tune, &useGlobalChannel, &damper,
                                                                  &otherControllers, &channel })
        addAndMakeVisible (child);
}

LayerSetupComponent::~LayerSetupComponent() = default;

// At 350 by 140, w is 340 and h is 130: the heading takes 18, top becomes 28 and body 107.
// Clamping keeps sizes from going negative in a small panel.
void LayerSetupComponent::resized()
{
    const int w = getWidth() - 10, h = getHeight() - 10;
    const int headingHeight = juce::jmax (0, juce::jmin (h, 18));
    heading.setBounds (5, 5, juce::jmax (0, juce::jmin (w, 100)), headingHeight);
    const int top = 5 + headingHeight + juce::jmax (0, juce::jmin (h - headingHeight, 5));
    const int body = juce::jmax (0, 5 + h - top);

    volume.setBounds (5, top, juce::jmax (0, juce::jmin (w, 45)), body);

    // Width for both knobs; octave is served first, so f = 75 leaves tune 19 pixels.
    const int f = juce::jmax (0, juce::jmin (w - 45, 112));
    const int k = juce::jmax (0, juce::jmin (69, body - 20));
    octave.setBounds (50, top + 20, juce::jmin (f, 56), k);
    tune.setBounds (106, top + 20, juce::jmax (0, juce::jmin (f - 56, 56)), k);

    // What remains for the third group: w = 340 gives 163, split into 123 for the toggles, a gap
    // of 5 and 35 for the channel.
    const int a = juce::jmax (0, w - 45 - 112 - 20);
    const int channelWidth = juce::jmin (a, 35);
    const int toggleWidth = juce::jmax (0, a - 35 - 5);
    channel.setBounds (172 + a - channelWidth, top + 10, channelWidth, 18);
    useGlobalChannel.setBounds (172, top + 10, toggleWidth, 18);
    damper.setBounds (172, top + 38, toggleWidth, 18);
    otherControllers.setBounds (172, top + 66, toggleWidth, 18);
}

void LayerSetupComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Adds to whatever the caller has collected, without duplicates, and skips a missing
    // connection.
    if (auto* connection = volume.getConnection())
        connections.addIfNotAlreadyThere (connection);
}
} // namespace Corvane::Common
