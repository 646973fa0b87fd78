/*
 * Hands out mixer slots and links them into the two chains that the mixer core walks. Allocation
 * resets the shared table record first and then starts the core's channel from it, while release
 * stops the channel before the slot becomes free again. Chain membership is separate: neither
 * allocation nor release touches the links.
 */
#include "Mixer/Mixer.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/MixerCore.h"
#include "Mixer/MixerOwner.h"

namespace Corvane
{
namespace
{
constexpr std::uint8_t noInsertEffect = 255;

// A default route has address kind 0, for which the core finds no destination, so nothing is
// written anywhere.
void silenceRoutes (MixerChannelRequest& record) noexcept
{
    for (auto& slot : record.chain.insertSlots)
        slot = noInsertEffect;

    record.mainRoute = MixerRoute();

    for (auto& send : record.sends)
        send = MixerRoute();
}
} // namespace

bool Mixer::AudioBusList::add (std::unique_ptr<AudioBus> bus)
{
    if (size() >= maxNumBuses)
        return false;

    buses.push_back (std::move (bus));
    return true;
}

Mixer::Mixer (MixerOwner& mixerOwner)
    : owner (mixerOwner), table (mixerOwner.getMixerSlotTable()), slots (SynthLimits::getMaxNumPerformanceTracks())
{
    outputs.add (std::make_unique<AudioOutput> ("Main", "Main Out", std::initializer_list<const char*> { "Master", "" }));
}

Mixer::~Mixer() = default;

int Mixer::findBusByName (const AudioBusList& list, const std::string& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].isKnownAs (text))
            return i;

    return -1;
}

std::int32_t Mixer::allocateMixerSlot()
{
    const auto index = slots.take();

    if (index < 0)
        return -1;

    auto& record = table.requests[index];
    ++record.generation;
    record.mark = 0;
    silenceRoutes (record);
    auto& eq = record.chain.eq;
    // Clears the low eight bits and keeps the higher ones.
    eq.enabled &= ~0xff;
    eq.trim = 1.0f;
    const ThreeBandEQAudioRateParams identity;
    std::copy (std::begin (identity.low), std::end (identity.low), eq.low);
    std::copy (std::begin (identity.high), std::end (identity.high), eq.high);
    std::copy (std::begin (identity.peaking), std::end (identity.peaking), eq.peaking);
    record.inputGain = 0.0f;
    record.finalGain = 1.0f;

    // Must follow the reset above, because startChannel copies the record's gains as its starting
    // values.
    if (auto* core = owner.getMixerCore())
        core->startChannel (index);

    return index;
}

void Mixer::releaseMixerSlot (std::int32_t index)
{
    // Stops a second release from giving the same slot back twice.
    if (! slots.isTaken (index))
        return;

    if (auto* core = owner.getMixerCore())
        core->stopChannel (index);

    silenceRoutes (table.requests[index]);
    slots.giveBack (index);
}

void Mixer::clearMixerChain (int chain)
{
    if (chain != 0 && chain != 1)
        return;

    // A broken link must not loop: a chain never holds more slots than the table.
    auto index = table.heads[chain];

    for (int visited = 0; index >= 0 && index < MixerSlotTable::maxChannels && visited < MixerSlotTable::maxChannels; ++visited)
    {
        auto& record = table.requests[index];
        // The successor is read before the link is cleared, or the walk would end after one
        // record.
        index = record.next;
        record.next = -1;
        record.previous = -1;
    }

    table.heads[chain] = -1;
    table.tails[chain] = -1;
}

// The slot must be a valid table index and in no chain yet. Appending 5 to a chain ending in 2
// sets 5.previous = 2 and 2.next = 5, makes 5 the tail and returns 2.
std::int16_t Mixer::appendToMixerChain (int chain, std::int16_t slot)
{
    if (chain != 0 && chain != 1)
        return -1;

    const auto formerTail = table.tails[chain];
    auto& record = table.requests[slot];
    record.next = -1;
    record.previous = formerTail;

    if (formerTail < 0)
        table.heads[chain] = slot;
    else
        table.requests[formerTail].next = slot;

    table.tails[chain] = slot;
    return formerTail;
}
} // namespace Corvane
