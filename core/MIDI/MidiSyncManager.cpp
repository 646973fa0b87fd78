/*
 * Turns engine ticks into clock positions, tempos and indicator values: `processTick` does the
 * work and the other methods set what it reads. A tick saves the slots' old values, picks the
 * external clock to follow, advances the clocks, rebuilds the master record, copies it to the
 * slots and then feeds the indicators. Two position records keep the clocks apart: `a` drives the
 * master, while what lands in `b` is dropped. Apart from the atomic setting and indicators the
 * state is unguarded, so ticks and tempo changes belong on one thread.
 */
#include "MIDI/MidiSyncManager.h"

#include "MIDI/MidiDeviceGroup.h"
#include "Thread/TimeCounters.h"

#include <cmath>

namespace Corvane
{
namespace
{
constexpr double twoTo32 = 4294967296.0;
constexpr double tickMicroseconds = 1000000.0 / 750.0;
constexpr std::int32_t ledTicks = 75;

// Multiplying by 15.625 (1875 / 120) makes 120 BPM the zero point: 0.064 gives log2 (1) = 0, and
// 0.128, twice the tempo, gives 1.
float log2Tempo (double rate) noexcept
{
    return static_cast<float> (std::log2 (rate * 15.625));
}
} // namespace

void MidiSyncManager::ClockSource::advance (MidiClockSync::Position& record, bool broadcast, MidiClockBroadcaster* broadcaster) noexcept
{
    const auto old = phase;
    phase += static_cast<std::uint64_t> (rate);
    const auto fraction = phase & 0xFFFFFFFFu;
    // The upper 32 bits count whole clocks, so a change in them means that this tick crossed a
    // boundary.
    if ((old >> 32) != (phase >> 32))
    {
        // With a rate of 0.064 and a fraction of 0.016 the boundary lay a quarter tick back, so
        // the clock is due 0.75 tick, about 1000 microseconds, from now. The test for a positive
        // rate also keeps the division defined.
        if (broadcast && broadcaster != nullptr && rate > 0)
        {
            // The boundary lay fraction / rate ticks before the end of this tick; the clock goes
            // out one tick later.
            const auto offset = tickMicroseconds * (1.0 - static_cast<double> (fraction) / static_cast<double> (rate));
            broadcaster->scheduleClock (getMicrosecondCounter() + static_cast<std::uint64_t> (std::max (offset, 0.0)));
        }
        ++record.clocks;
    }
    record.fraction = static_cast<double> (fraction) / twoTo32;
}

MidiSyncManager::MidiSyncManager()
{
    master.log2Tempo = slots[0].log2Tempo = slots[1].log2Tempo = log2Tempo (0.064);
}

MidiSyncManager::~MidiSyncManager()
{
    broadcaster.reset();
}

void MidiSyncManager::start (MidiDeviceGroup& group)
{
    externalMidi = &group;
}

std::int64_t MidiSyncManager::toFixedRate (float tempo) noexcept
{
    // At 24 clocks a beat and 750 ticks a second, clocks per tick are tempo x 24 / 60 / 750 =
    // tempo / 1875; 120 BPM gives 0.064, stored as 274877907.
    return std::llround (static_cast<double> (tempo) * twoTo32 / 1875.0);
}

void MidiSyncManager::showTempoLed (Indicators& shown, bool lit)
{
    // The exchange returns the former state, so the callback runs only on a real change.
    if (shown.tempoLed.exchange (lit) != lit && shown.tempoLedChanged)
        shown.tempoLedChanged (lit);
}

void MidiSyncManager::selectPerformanceSlot (std::int32_t slot, float tempo)
{
    const auto index = slotIndex (slot);
    selectedSlot = static_cast<std::int32_t> (index);
    sources[index].rate = toFixedRate (tempo);
    // A phase of 0 puts the next boundary a whole clock away: at 120 BPM the 16th tick crosses it,
    // as 16 x 0.064 = 1.024.
    sources[index].phase = 0;
    ledCountdown = 0;
    slots[index] = master;
}

void MidiSyncManager::setSlotTempo (std::int32_t slot, float tempo)
{
    sources[slotIndex (slot)].rate = toFixedRate (tempo);
}

bool MidiSyncManager::isFollowingSetting() const noexcept
{
    const auto setting = getClockSource();
    return setting == MidiClockSource::external || setting == MidiClockSource::automatic;
}

double MidiSyncManager::getSlotTempo (std::int32_t slot) const noexcept
{
    if (isFollowingSetting() && selectedFollowerTempo >= 0.0)
        return selectedFollowerTempo;
    return static_cast<double> (sources[slotIndex (slot)].rate) / twoTo32 * 1875.0;
}

void MidiSyncManager::startClockBroadcaster()
{
    if (broadcaster == nullptr && externalMidi != nullptr)
        broadcaster = std::make_unique<MidiClockBroadcaster> (*externalMidi);
}

void MidiSyncManager::setPending (std::atomic<std::uint16_t>& meter, std::uint16_t value) noexcept
{
    auto current = meter.load();
    // A failed exchange reloads `current`, so the loop ends once the value is stored or found
    // there already.
    while (current != value && ! meter.compare_exchange_weak (current, value))
    {
    }
}

void MidiSyncManager::setPending (std::atomic<std::int32_t>& meter, std::int32_t value) noexcept
{
    auto current = meter.load();
    while (current != value && ! meter.compare_exchange_weak (current, value))
    {
    }
}

void MidiSyncManager::processTick()
{
    if (selectedSlot < 0)
        return;

    const auto setting = getClockSource();
    const auto selected = static_cast<std::size_t> (selectedSlot);
    const auto other = 1 - selected;

    // Taken before anything advances; `selectedFollowerTempo` still holds the previous tick's
    // value here.
    for (std::size_t i = 0; i < 2; ++i)
    {
        snapshots[i].delta = slots[i].delta;
        snapshots[i].log2Tempo = slots[i].log2Tempo;
        snapshots[i].tempo = isFollowingSetting() && selectedFollowerTempo >= 0.0 ? selectedFollowerTempo
                                                                                  : static_cast<double> (sources[i].rate) / twoTo32 * 1875.0;
    }

    MidiClockSync* follower = nullptr;
    if (externalMidi != nullptr)
        externalMidi->forEachInputDevice ([&follower] (MidiInputDevice& device) {
            auto* candidate = device.getClockFollower();
            // The first input in group order with a non-zero state and at least two counted clocks
            // wins; later ones are passed over.
            if (follower == nullptr && candidate != nullptr && candidate->getState() != 0 && candidate->getClockCount() >= 2)
                follower = candidate;
        });
    following = follower != nullptr && setting != MidiClockSource::off && setting != MidiClockSource::internal;
    selectedFollowerTempo = follower != nullptr ? follower->getShownTempo() : -1.0;

    MidiClockSync::Position a, b;
    if (following || setting == MidiClockSource::external)
    {
        sources[0].advance (b, false, nullptr);
        sources[1].advance (b, false, nullptr);
    }
    else
    {
        sources[selected].advance (a, setting != MidiClockSource::off, broadcaster.get());
        sources[other].advance (b, false, nullptr);
        slots[other].rate = static_cast<double> (sources[other].rate) / twoTo32;
        slots[other].position = static_cast<std::int64_t> (sources[other].phase);
        slots[other].log2Tempo = log2Tempo (slots[other].rate);
    }

    if (externalMidi != nullptr)
        externalMidi->forEachInputDevice ([&] (MidiInputDevice& device) {
            // Each follower gets its tick, but only the followed one is given `a`, the record the
            // master is built from.
            if (auto* candidate = device.getClockFollower())
                candidate->processTick (following && candidate == follower ? a : b);
        });

    masterWholeClocks += static_cast<std::uint32_t> (a.clocks);
    const auto newPosition = static_cast<std::int64_t> ((static_cast<std::uint64_t> (masterWholeClocks) << 32)
                                                        + static_cast<std::uint64_t> (std::llround (a.fraction * twoTo32)));
    master.delta = newPosition - master.position;
    master.deltaClocks = static_cast<double> (master.delta) / twoTo32;
    master.position = newPosition;

    if (following)
    {
        master.rate = follower->getRate();
        lastFollowerRate = master.rate;
    }
    else if (setting == MidiClockSource::external)
    {
        // While waiting, the last followed rate stays in force; before any follower, the master
        // keeps the rate it had.
        if (lastFollowerRate >= 0.0)
            master.rate = lastFollowerRate;
    }
    else
        master.rate = static_cast<double> (sources[selected].rate) / twoTo32;
    master.log2Tempo = log2Tempo (master.rate);

    for (std::size_t i = 0; i < 2; ++i)
    {
        if (following || setting == MidiClockSource::external || i == selected)
            slots[i] = master;
        else
            slots[i].position += slots[i].delta;
    }

    auto& shown = *indicators.load();
    if (setting == MidiClockSource::external && ! following)
    {
        setPending (shown.currentTempo, std::uint16_t { 0 });
        setPending (shown.usingExternalClock, 1);
    }
    else
    {
        const auto tempo = isFollowingSetting() && follower != nullptr ? selectedFollowerTempo
                                                                       : static_cast<double> (sources[selected].rate) / twoTo32 * 1875.0;
        setPending (shown.currentTempo, static_cast<std::uint16_t> (tempo * 100.0 + 0.5));
        setPending (shown.usingExternalClock, following ? 1 : 0);
    }

    if (ledCountdown > 0 && --ledCountdown == 0)
        showTempoLed (shown, false);
    // The whole-clock count stays on a multiple of 24 for several ticks (about 16 at 120 BPM), so
    // the remembered beat keeps the countdown from restarting on each of them.
    if (masterWholeClocks % 24 == 0 && static_cast<std::int32_t> (masterWholeClocks) != ledLastBeat)
    {
        // A beat that arrives before the 75 ticks (100 ms) are over finds the LED still lit and
        // only restarts the countdown.
        if (ledCountdown == 0)
            showTempoLed (shown, true);
        ledLastBeat = static_cast<std::int32_t> (masterWholeClocks);
        ledCountdown = ledTicks;
    }
}

} // namespace Corvane
