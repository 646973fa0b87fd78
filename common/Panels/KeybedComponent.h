#pragma once

#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/ModulationSourceLabel.h"
#include "common/Widgets/WidgetWithLabel.h"

#include "common/Panels/JuceMidiKeyboard.h"

#include <functional>
#include <memory>

namespace Corvane
{
class Client;
}

namespace Corvane::Common
{
class GlobalParameterModel;
class LayerParameterModel;

/** The playable keyboard of the "Keyboard & Setup" tab: five octaves of keys, the pitch-bend and
    modulation wheels with their modulation-source captions, and the layer's bend range. Notes and
    wheel moves go to the instrument on the layer's MIDI channel while it is connected and its
    synthesizer runs; otherwise only the on-screen controls move. */
class KeybedComponent : public juce::Component, public juce::MidiKeyboardState::Listener
{
public:
    /** JUCE's keyboard over notes 36 to 96 (five octaves and a key), 27 pixels per white key,
        played with the mouse only; middle C is the one key with a name. */
    class FiveOctaveMidiKeybedComponent : public juce::MidiKeyboardComponent
    {
    public:
        /** The lowest and highest note. */
        static constexpr int lowestNote = 36, highestNote = 96;
        /** Colour laid over pressed keys: the accent blue at alpha 0.3. */
        static constexpr juce::uint32 keyDownOverlay = 0x4c0060d4;

        /** Keys playing into state. */
        explicit FiveOctaveMidiKeybedComponent (juce::MidiKeyboardState& state);

        /** The keys, then the octaves below C3 and from D6 up in shade. */
        void paint (juce::Graphics& g) override;
        /** "C4" on middle C, nothing on the other keys. */
        juce::String getWhiteNoteText (int note) override;
    };

    /** A wheel: a vertical slider turning its position into a MIDI message. */
    class WheelComponent : public juce::Slider
    {
    public:
        /** The message for a wheel position from 0 to 1. */
        using MessageFunction = std::function<juce::MidiMessage (float)>;

        /** The drawing of a wheel: ridges, a shine and the thumb bar. */
        class WheelLookAndFeel : public CommonLookAndFeel
        {
        public:
            void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                   float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
            juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
        };

        /** A wheel of keybed with resolution steps; a spring-back wheel rests at 0.5. */
        WheelComponent (KeybedComponent& keybed, bool springBack, int resolution, MessageFunction message);
        ~WheelComponent() override;

        void paint (juce::Graphics& g) override;
        /** A spring-back wheel returns to its rest, which is sent after the release. */
        void stoppedDragging() override;
        /** Sends the position's message on the keybed's channel. */
        void valueChanged() override;

        /** The message for position x of the pitch-bend wheel; 0.5 gives the centre 8192. */
        static juce::MidiMessage pitchBendMessage (float x);
        /** The message for position x of the modulation wheel (control change 1). */
        static juce::MidiMessage modulationMessage (float x);

    private:
        KeybedComponent& keybed;
        bool springBack;
        WheelLookAndFeel lookAndFeel;
        MessageFunction message;
    };

    /** The keybed of layer; events go through client (not owned; null: the layer model's context's). */
    KeybedComponent (juce::DragAndDropContainer* dragContainer, Client* client, LayerParameterModel& layer, GlobalParameterModel& global);
    ~KeybedComponent() override;

    void resized() override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int note, float velocity) override;

    /** The 0-based channel: the global channel when the layer uses it, else the layer's own. */
    int getMidiChannel();
    /** The client events go through: the one given, else the layer model's context's; may be null. */
    Client* getClient() const;
    /** Whether events go out: the client is connected and the synthesizer runs. */
    bool canSend() const;
    /** Sends a MIDI message with its channel nibble replaced by the channel (status below 0xF0). */
    void sendMessage (const juce::MidiMessage& message);

    /** The keyboard state. */
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    /** The keys. */
    FiveOctaveMidiKeybedComponent& getKeyboard() noexcept { return *keyboard; }
    /** The pitch-bend wheel. */
    WheelComponent& getBendWheel() noexcept { return *bendWheel; }
    /** The modulation wheel. */
    WheelComponent& getModWheel() noexcept { return *modWheel; }
    /** The "Pitch" caption. */
    ModulationSourceLabel& getPitchLabel() noexcept { return *pitchLabel; }
    /** The "Mod" caption. */
    ModulationSourceLabel& getModLabel() noexcept { return *modLabel; }
    /** The "Bend Range" label. */
    juce::Label& getBendRangeLabel() noexcept { return *bendRangeLabel; }
    /** The "Up" field. */
    WidgetWithLabel<ValueEdit>& getBendUp() noexcept { return *bendUp; }
    /** The "Down" field. */
    WidgetWithLabel<ValueEdit>& getBendDown() noexcept { return *bendDown; }

private:
    juce::MidiKeyboardState keyboardState;
    Client* client;
    LayerParameterModel& layer;
    GlobalParameterModel& global;
    std::unique_ptr<FiveOctaveMidiKeybedComponent> keyboard;
    std::unique_ptr<ModulationSourceLabel> pitchLabel, modLabel;
    std::unique_ptr<WheelComponent> bendWheel, modWheel;
    std::unique_ptr<juce::Label> bendRangeLabel;
    std::unique_ptr<WidgetWithLabel<ValueEdit>> bendUp, bendDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeybedComponent)
};
} // namespace Corvane::Common
