#pragma once

#include "Mixer/Mixer.h"
#include "Object/ServerObject.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
class MidiMessage;
class Performance;

/** "Audio Inputs" or "Audio Outputs" of a performance: one channel per bus of the mixer, in bus
    order, built once with the performance. Clients can neither add nor remove channels. */
template <typename Channel>
class AudioBusChannelList : public ServerObject
{
public:
    /** An empty list named `name` (not copied). */
    explicit AudioBusChannelList (const char* name) : ServerObject (name) {}
    /** Removes and deletes the channels. */
    ~AudioBusChannelList() override
    {
        removeChildren (0, getNumChildren(), false);
        channels.clear();
    }

    /** One channel of `performance` per bus of `list` (null: none). Called once. */
    void build (Performance& performance, const Mixer::AudioBusList* list)
    {
        buses = list;
        for (int i = 0; list != nullptr && i < list->size(); ++i)
        {
            channels.push_back (std::make_unique<Channel> (performance, (*list)[i]));
            addChild (channels.back().get());
        }
    }

    /** The number of channels. */
    std::int32_t size() const noexcept { return static_cast<std::int32_t> (channels.size()); }
    /** The channel of bus `index`, or null. */
    Channel* getChannel (std::int32_t index) const noexcept
    {
        return index >= 0 && index < size() ? channels[static_cast<std::size_t> (index)].get() : nullptr;
    }

    /** One entry per channel, in list order. */
    template <typename Message>
    void writeToMessages (google::protobuf::RepeatedPtrField<Message>& entries) const
    {
        for (const auto& channel : channels)
            channel->writeToMessage (*entries.Add());
    }

    /** Every channel returns to its defaults; then each entry whose port name is known to a bus
        (ignoring case) is read by that bus's channel. Other entries are skipped. */
    template <typename Message>
    void readFromMessages (const google::protobuf::RepeatedPtrField<Message>& entries)
    {
        for (const auto& channel : channels)
            channel->resetForRecall();

        if (buses == nullptr)
            return;

        for (const auto& entry : entries)
            if (auto* channel = getChannel (Mixer::findBusByName (*buses, entry.target_port_name())))
                channel->readFromMessage (entry);
    }

    /** Hands a message from a source of `sourceKind` to every channel that receives it. */
    void dispatchMidiMessage (std::int32_t sourceKind, const MidiMessage& message)
    {
        for (const auto& channel : channels)
            if (channel->receives (sourceKind, message))
                channel->feedMidiMessage (message);
    }

    /** Both controller states of every channel take the prototype's values. */
    void resetControllerStates()
    {
        for (const auto& channel : channels)
            channel->resetControllerStates();
    }

private:
    const Mixer::AudioBusList* buses = nullptr;
    std::vector<std::unique_ptr<Channel>> channels;
};
} // namespace Corvane
