#pragma once

#include "Mixer/AudioBus.h"
#include "Mixer/MixerChannelRequest.h"
#include "Mixer/SlotAllocator.h"

#include <memory>
#include <vector>

namespace Corvane
{
class MixerOwner;

/** The instrument's registry of its physical audio buses and the allocator of its mixer slots.
    The product root builds one and keeps it for its whole life; the buses never change after
    construction, so the selectors' output and input groups keep their size.

    Allocation and release run under the resource-accounting mutex of their callers; the
    allocator has no lock of its own. */
class Mixer
{
public:
    /** An ordered list of owned buses, at most four. */
    class AudioBusList
    {
    public:
        /** The largest number of buses. */
        static constexpr int maxNumBuses = 4;

        /** Appends the bus while the list holds fewer than four; false (and the bus dropped) otherwise. */
        bool add (std::unique_ptr<AudioBus> bus);
        /** The number of buses. */
        int size() const noexcept { return static_cast<int> (buses.size()); }
        /** The bus at an index in 0..size − 1. */
        const AudioBus& operator[] (int index) const { return *buses[static_cast<std::size_t> (index)]; }

    private:
        std::vector<std::unique_ptr<AudioBus>> buses;
    };

    /** The mixer slot allocator: 36 places, of which 2 × the maximum performance tracks serve. */
    using MixerSlotAllocator = SlotAllocator<MixerSlotTable::maxChannels, -1>;

    /** A mixer over the owner's slot table with the one output bus "Main" ("Main Out", also
        known as "Master" and as the empty name); no input buses. */
    explicit Mixer (MixerOwner& owner);

    /** Deletes the output buses, then the input buses. */
    ~Mixer();

    Mixer (const Mixer&) = delete;
    Mixer& operator= (const Mixer&) = delete;

    /** The output buses. */
    const AudioBusList& getOutputs() const noexcept { return outputs; }
    /** The input buses (none in this product). */
    const AudioBusList& getInputs() const noexcept { return inputs; }

    /** The index of the first bus of the list known by the text (name or alias, ignoring case);
        -1 when none is. Display names are not keys. */
    static int findBusByName (const AudioBusList& list, const std::string& text);

    /** Takes the lowest free mixer slot and resets its record and its channel in the mixer block;
        -1 and no change when every slot is taken. */
    std::int32_t allocateMixerSlot();
    /** Gives an allocated slot back, silencing its routes; anything else is ignored. */
    void releaseMixerSlot (std::int32_t index);

    /** Empties mixer chain 0 or 1, clearing the links of its members. */
    void clearMixerChain (int chain);
    /** Appends a slot to mixer chain 0 or 1; answers the former tail (-1 when the chain was empty). */
    std::int16_t appendToMixerChain (int chain, std::int16_t slot);

    /** The record of a slot (no bounds check: callers pass allocated indices). */
    MixerChannelRequest& getMixerSlot (std::int32_t index) noexcept { return table.requests[index]; }
    /** The slot table. */
    MixerSlotTable& getSlotTable() noexcept { return table; }

    /** The allocator, whose counters the sounding data's reservation protocol reads and writes. */
    MixerSlotAllocator& getSlotAllocator() noexcept { return slots; }
    /** The slots in use, for the meter (an atomic count, read from the meters' thread). */
    std::int32_t getNumSlotsInUse() const noexcept { return slots.getNumUsed(); }

private:
    MixerOwner& owner;
    MixerSlotTable& table;
    AudioBusList inputs;
    AudioBusList outputs;
    MixerSlotAllocator slots;
};
} // namespace Corvane
