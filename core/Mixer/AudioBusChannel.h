#pragma once

#include "Object/ServerObject.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Performance/ChannelValues.h"

#include <cstdint>

namespace Corvane
{
class AudioBus;
class MidiMessage;
class Performance;

/** What a performance keeps for one audio bus of the mixer: the MIDI channel on which the bus
    listens for controllers, and two controller states. MIDI goes to the first; the engine reads
    the second every tick. Named after its bus. */
class AudioBusChannel : public ServerObject
{
public:
    /** The controller state of a channel: channel values that answer the channel's performance. */
    class AudioBusChannelChannelValues : public ChannelValues
    {
    public:
        /** State `index` (0 receives MIDI, 1 is read by the engine) of `owner`, in `product`. */
        AudioBusChannelChannelValues (AudioBusChannel& owner, ProductContext* product, std::uint8_t index)
            : ChannelValues (product, index), channel (owner)
        {
        }
        /** The first performance above the channel, or null. */
        Performance* getPerformance() const override;
        /** The channel it belongs to. */
        AudioBusChannel& getChannel() const noexcept { return channel; }

    private:
        AudioBusChannel& channel;
    };

    /** The channel of `performance` for `bus`, named after the bus (whose name must outlive it),
        with "Use Global MIDI Channel" on and "MIDI Channel" 0. */
    AudioBusChannel (Performance& performance, const AudioBus& bus);
    /** Removes the children. */
    ~AudioBusChannel() override;

    /** The performance's product (that of the controller states). */
    ProductContext* getProduct() const override { return product; }
    /** The bus served. */
    const AudioBus& getBus() const noexcept { return bus; }

    /** The global MIDI channel while "Use Global MIDI Channel" is on, else "MIDI Channel". */
    std::int32_t getMidiInputChannel() const;
    /** True when "Use Global MIDI Channel" is on or "MIDI Channel" is the global channel. */
    bool receivesGlobalChannel() const;
    /** Whether the performance hands this channel a message from a source of `sourceKind`: from
        kind 1 when the message's channel (255 for system messages) is the input channel, from
        the others when the channel receives the global channel. */
    bool receives (std::int32_t sourceKind, const MidiMessage& message) const;
    /** The first controller state takes the message. */
    void feedMidiMessage (const MidiMessage& message);
    /** Both controller states take the prototype's values. */
    void resetControllerStates();
    /** The engine's state becomes an exact copy of the one that receives MIDI. */
    void latchControllerState() { controllerState1.copyAll (controllerState0); }

    /** Before a performance is read: "Use Global MIDI Channel" on and "MIDI Channel" 0, without
        routings and without undo. */
    virtual void resetForRecall();

    /** The state that receives MIDI. */
    AudioBusChannelChannelValues& getControllerState0() noexcept { return controllerState0; }
    /** The state the engine reads. */
    AudioBusChannelChannelValues& getControllerState1() noexcept { return controllerState1; }
    /** The state the engine reads. */
    const AudioBusChannelChannelValues& getControllerState1() const noexcept { return controllerState1; }
    /** "Use Global MIDI Channel". */
    BoolParameter& getUseGlobalMidiChannel() noexcept { return useGlobalMidiChannel; }
    /** "MIDI Channel". */
    IntParameter& getMidiChannel() noexcept { return midiChannel; }

    /** The global MIDI channel of the product's system. */
    static std::int32_t getGlobalMidiChannel (const ProductContext* product);
    /** Deletes every modulation routing of a parameter (its children), without undo. */
    static void deleteRoutings (ServerObject& parameter);

private:
    ProductContext* product;
    BoolParameter useGlobalMidiChannel;
    IntParameter midiChannel;
    const AudioBus& bus;
    AudioBusChannelChannelValues controllerState0;
    AudioBusChannelChannelValues controllerState1;
};
} // namespace Corvane
