/*
 * Shows a playable keyboard, two wheels and the bend range fields, and turns playing into MIDI for
 * the instrument. Key presses change keyboardState, which calls handleNoteOn and handleNoteOff;
 * wheel moves go through valueChanged, the wheel's message function and sendMessage. Both routes
 * ask canSend first, because getClient may return null, and both replace the channel with the one
 * from getMidiChannel. The bend range fields take no part in this: they are bound straight to the
 * layer's pitch parameters.
 */
#include "common/Panels/KeybedComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/GlobalParameterModel.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/PatchParameterModel.h"
#include "common/Parameter/ProgramParameterModel.h"

#include "API/Client/Client.h"
#include "API/Client/RemoteEventManager.h"

#include <cmath>
#include <cstring>

namespace Corvane::Common
{
using Keys = KeybedComponent::FiveOctaveMidiKeybedComponent;
using Wheel = KeybedComponent::WheelComponent;

namespace
{
// Each step is tried only if the one before gave something, so a layer without a pitch section
// yields null.
ParameterConnection* pitchConnection (LayerParameterModel& layer, const char* name)
{
    auto* program = dynamic_cast<ProgramParameterModel*> (layer.getProgramModel());
    auto* patch = program != nullptr ? dynamic_cast<PatchParameterModel*> (program->getPatchModel()) : nullptr;
    auto* pitch = patch != nullptr ? patch->getPitchModel() : nullptr;
    return pitch != nullptr ? pitch->getConnection (name) : nullptr;
}

// A missing connection reads as 0, so a missing switch counts as off and a missing channel as the
// first one.
int indexOf (ParameterConnection* connection)
{
    return connection != nullptr ? connection->getIndex() : 0;
}
} // namespace

//==============================================================================
Keys::FiveOctaveMidiKeybedComponent (juce::MidiKeyboardState& keyboardState)
    : juce::MidiKeyboardComponent (keyboardState, juce::KeyboardComponentBase::horizontalKeyboard)
{
    setWantsKeyboardFocus (false);
    setKeyWidth (27.0f);
    setAvailableRange (lowestNote, highestNote);
    setBlackNoteLengthProportion (0.7f);
    setBlackNoteWidthProportion (0.6f);
    setColour (mouseOverKeyOverlayColourId, juce::Colour (0x00ffffff));
    setColour (keyDownOverlayColourId, juce::Colour (keyDownOverlay));
}

juce::String Keys::getWhiteNoteText (int note)
{
    // The other keys return an empty text, which replaces the octave names the base class would
    // put on every C.
    return note == 60 ? "C4" : juce::String();
}

void Keys::paint (juce::Graphics& g)
{
    juce::MidiKeyboardComponent::paint (g);

    // Laid over the finished keys as black at 0x24 / 0xff, about 14 percent. The stretch from the
    // left edge of note 48 to the left edge of note 86 keeps its full brightness.
    g.setColour (juce::Colour (0x24000000));
    const auto height = (float) getHeight();
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, getRectangleForKey (48).getX(), height));
    const auto right = getRectangleForKey (86).getX();
    g.fillRect (juce::Rectangle<float> (right, 0.0f, (float) getWidth() - right, height));
}

//==============================================================================
void Wheel::WheelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                                juce::Slider::SliderStyle, juce::Slider&)
{
    // The cap is 6 pixels high and centred on sliderPos, so at either end of its travel it sticks
    // out by 3; the track grows by the same amount to hold it.
    const juce::Rectangle<int> r (x, y - 3, width, height + 6);
    const juce::uint32 ridges[] = { 0xff727272, 0xff525252, 0xff525252, 0xff727272, 0xff323232, 0xff525252, 0xff525252, 0xff323232 };

    for (int row = r.getY(); row < r.getBottom(); ++row)
    {
        g.setColour (juce::Colour (ridges[(row - r.getY()) % 8]));
        g.fillRect (r.getX(), row, r.getWidth(), 1);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xaa6d6d6d), r.getCentre().toFloat(), juce::Colour (0xaa3e3e3e), { 0.0f, 0.0f },
                                             true));
    g.fillRect (r);
    g.setColour (juce::Colour (0xff8b8b8b));
    g.fillRect (juce::Rectangle<float> ((float) x, sliderPos - 3.0f, (float) width, 6.0f));
}

juce::Slider::SliderLayout Wheel::WheelLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // Leaves 7 pixels above and below, of which drawLinearSlider takes 3 back, so the visible
    // margin is 4 on all sides.
    layout.sliderBounds = { 4, 7, slider.getWidth() - 8, slider.getHeight() - 14 };
    return layout;
}

Wheel::WheelComponent (KeybedComponent& owner, bool springsBack, int resolution, MessageFunction messageFunction)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox), keybed (owner), springBack (springsBack),
      message (std::move (messageFunction))
{
    setLookAndFeel (&lookAndFeel);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 1.0 / resolution);

    // Set silently, so building the keybed sends no pitch bend.
    if (springBack)
        setValue (0.5, juce::dontSendNotification);
}

Wheel::~WheelComponent()
{
    // The Slider base is destroyed after this class's own part, so it must stop pointing at
    // lookAndFeel first.
    setLookAndFeel (nullptr);
}

void Wheel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    juce::Slider::paint (g);
}

void Wheel::stoppedDragging()
{
    // Notifying makes valueChanged run and send the centre position; a silent reset would leave
    // the instrument bent.
    if (springBack)
        setValue (0.5, juce::sendNotificationAsync);
}

void Wheel::valueChanged()
{
    if (keybed.canSend())
        keybed.sendMessage (message ((float) getValue()));
}

juce::MidiMessage Wheel::pitchBendMessage (float x)
{
    // The centre is 8192, so a released wheel plays in tune.
    const int v = juce::jlimit (0, 16383, (int) std::lround (x * 16384.0f));
    // Splits the 14 bits into two data bytes, low seven first: 0.5 gives 8192, sent as 0 and 64,
    // while 1.0 gives 16384, limited to 16383 and sent as 127 and 127. The channel bits stay 0
    // until sendMessage fills them in.
    return juce::MidiMessage (0xe0, v & 0x7f, (v >> 7) & 0x7f);
}

juce::MidiMessage Wheel::modulationMessage (float x)
{
    // The product is truncated, so 0.5 gives 63, and 127 is reached just at 1.0.
    return juce::MidiMessage (0xb0, 0x01, (int) (x * 127.0f) & 0x7f);
}

//==============================================================================
KeybedComponent::KeybedComponent (juce::DragAndDropContainer* dragContainer, Client* instrument, LayerParameterModel& layerModel,
                                  GlobalParameterModel& globalModel)
    : client (instrument), layer (layerModel), global (globalModel)
{
    keyboard = std::make_unique<FiveOctaveMidiKeybedComponent> (keyboardState);

    const auto sourceLabel = [dragContainer] (const char* text, int id)
    {
        auto label = std::make_unique<ModulationSourceLabel> (text, dragContainer, id);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
        return label;
    };

    pitchLabel = sourceLabel ("Pitch", 243);
    modLabel = sourceLabel ("Mod", 5);
    // The step counts match the data each message carries: 16384 steps for the 14 bits of a pitch
    // bend, 128 for the 7 bits of a controller.
    bendWheel = std::make_unique<WheelComponent> (*this, true, 16384, &WheelComponent::pitchBendMessage);
    modWheel = std::make_unique<WheelComponent> (*this, false, 128, &WheelComponent::modulationMessage);
    bendRangeLabel = std::make_unique<juce::Label> ("Bend Range", "Bend Range");
    bendRangeLabel->setFont (juce::Font (11.0f, juce::Font::plain));
    bendRangeLabel->setJustificationType (juce::Justification::centred);

    const auto rangeField = [this] (const char* name, const char* caption)
    {
        auto field = std::make_unique<WidgetWithLabel<ValueEdit>> (nullptr, pitchConnection (layer, name), WidgetWithLabel<ValueEdit>::above,
                                                                   caption);
        field->getCaption()->setJustificationType (juce::Justification::centred);
        field->getWidget().setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));
        return field;
    };

    bendUp = rangeField ("Pitch Bend Up", "Up");
    bendDown = rangeField ("Pitch Bend Down", "Down");

    for (auto* child : std::initializer_list<juce::Component*> { keyboard.get(), pitchLabel.get(), modLabel.get(), bendWheel.get(),
                                                                  modWheel.get(), bendRangeLabel.get(), bendUp.get(), bendDown.get() })
        addAndMakeVisible (child);

    // Registered once all widgets exist; the destructor takes the listener off again before any
    // member goes.
    keyboardState.addListener (this);
}

KeybedComponent::~KeybedComponent()
{
    keyboardState.removeListener (this);
}

void KeybedComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int left = juce::jmin (w, 70);
    // Cuts a widget to the height left below y: with h = 100 the field at 76 gets 24 of its 36
    // pixels, and with h = 60 it gets 0.
    const auto take = [h] (int y, int wanted) { return juce::jmax (0, juce::jmin (wanted, h - y)); };

    bendRangeLabel->setBounds (0, 24, left, take (24, 12));
    bendUp->setBounds (8, 36, juce::jmax (0, left - 16), take (36, 36));
    bendDown->setBounds (8, 76, juce::jmax (0, left - 16), take (76, 36));

    pitchLabel->setBounds (70, 4, 38, take (4, 12));
    bendWheel->setBounds (74, 20, 30, juce::jmax (0, h - 24));
    modLabel->setBounds (116, 4, 38, take (4, 12));
    modWheel->setBounds (120, 20, 30, juce::jmax (0, h - 24));
    // The limit of 972 is 36 white keys at the 27 pixels set in the keyboard's constructor;
    // further width stays empty on the right.
    keyboard->setBounds (162, 4, juce::jmax (0, juce::jmin (w - 162, 972)), juce::jmax (0, h - 4));
}

int KeybedComponent::getMidiChannel()
{
    // Read anew on each call, so a changed setting applies from the next message. The result
    // counts from 0, as the low bits of a status byte do.
    const bool useGlobal = indexOf (layer.getConnection ("Use Global MIDI Channel")) != 0;
    const int channel = useGlobal ? indexOf (global.getConnection ("Global Channel")) : indexOf (layer.getConnection ("MIDI Channel"));
    return juce::jlimit (0, 15, channel);
}

Client* KeybedComponent::getClient() const
{
    if (client != nullptr)
        return client;

    // Built before the model had its context: the context's client is the one for good.
    auto* context = layer.getContext();
    return context != nullptr ? context->getClient() : nullptr;
}

bool KeybedComponent::canSend() const
{
    // Nothing is sent once quitting has begun. Asking without creating avoids bringing up a
    // message manager just for this test; if there is none, the test is passed over.
    if (auto* manager = juce::MessageManager::getInstanceWithoutCreating(); manager != nullptr && manager->hasStopMessageBeenSent())
        return false;

    auto* instrument = getClient();
    return instrument != nullptr && ! instrument->isDisconnected() && instrument->isSynthRunning();
}

void KeybedComponent::sendMessage (const juce::MidiMessage& midi)
{
    if (! canSend())
        return;

    std::uint8_t bytes[3] {};
    const auto length = (std::size_t) juce::jmin (midi.getRawDataSize(), 3);
    std::memcpy (bytes, midi.getRawData(), length);

    // Status bytes below 0xf0 carry a channel in their low four bits, so 0xe0 with channel index 2
    // becomes 0xe2. From 0xf0 up those bits belong to the message type and must stay as they are.
    if (bytes[0] < 0xf0)
        bytes[0] = (std::uint8_t) ((bytes[0] & 0xf0) | getMidiChannel());

    getClient()->getEventManager()->sendRawMidiMessage (bytes, length);
}

void KeybedComponent::handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity)
{
    // The channel reported by the keyboard state is ignored in favour of the layer's. It is passed
    // counting from 1, so index 0 goes out as 1, unlike the raw bytes in sendMessage. A velocity
    // of 0.5 becomes 63.
    if (canSend())
        getClient()->getEventManager()->noteOn (getMidiChannel() + 1, note, (int) (velocity * 127.0f));
}

void KeybedComponent::handleNoteOff (juce::MidiKeyboardState*, int, int note, float velocity)
{
    if (canSend())
        getClient()->getEventManager()->noteOff (getMidiChannel() + 1, note, (int) (velocity * 127.0f));
}
} // namespace Corvane::Common
