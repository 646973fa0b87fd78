#pragma once

#include "MIDI/MidiClockBroadcaster.h"
#include "MIDI/MidiClockSync.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Corvane
{
class MidiDeviceGroup;

/** Where the musical clock comes from (the "Midi Clock Source" preference). */
enum class MidiClockSource : std::int32_t
{
    off = 0,      ///< internal tempo, no clocks sent
    internal = 1, ///< internal tempo, clocks sent
    external = 2, ///< the external clock; the position holds while none runs
    automatic = 3 ///< the external clock while one runs, else internal with clocks sent
};

/** Keeps the musical clock of the instrument: once per engine tick it advances a position in MIDI
    clocks (32.32 fixed point) and a tempo for each of the two performance slots, from the slot's
    own tempo or from an external clock received on a member input of "External MIDI"; while on
    its internal clock it schedules outgoing clocks on the broadcaster once that is started. It
    also feeds the tempo indicators. The engine thread calls every operation but the setting. */
class MidiSyncManager
{
public:
    /** A position record: where the slot is, how far it moved in the last tick and its tempo. */
    struct SyncPosition
    {
        std::int64_t position = 0;   ///< 32.32 clocks
        std::int64_t delta = 0;      ///< 32.32 clocks advanced in the last tick
        double rate = 0.064;         ///< clocks per tick
        double deltaClocks = 0.0;    ///< delta in clocks
        float log2Tempo = 0.0f;      ///< log2 (tempo / 120)
    };

    /** A slot's values before the current tick. */
    struct SlotSnapshot
    {
        std::int64_t delta = 0;   ///< 32.32 clocks
        float log2Tempo = 0.0f;   ///< log2 (tempo / 120)
        double tempo = 120.0;     ///< BPM
    };

    /** Advances one slot's internal clock. */
    class ClockSource
    {
    public:
        /** Adds the rate to the phase; a crossed clock boundary counts a clock in the record and,
            with `broadcast`, schedules it on the broadcaster (when there is one). */
        void advance (MidiClockSync::Position& record, bool broadcast, MidiClockBroadcaster* broadcaster) noexcept;

        std::int64_t rate = 274877907; ///< 32.32 clocks per tick (120 BPM)
        std::uint64_t phase = 0;       ///< 32.32 clocks
    };

    /** A manager at 120 BPM with no slot selected, following the setting "Auto". */
    MidiSyncManager();

    /** Deletes the broadcaster, stopping its thread. */
    ~MidiSyncManager();

    /** Engine start: the followers and clocks are those of `externalMidi`. */
    void start (MidiDeviceGroup& externalMidi);

    /** The "Midi Clock Source" setting (its value-changed notification calls this). */
    void setClockSource (MidiClockSource source) noexcept { clockSource.store (static_cast<std::int32_t> (source)); }
    /** The cached setting. */
    MidiClockSource getClockSource() const noexcept { return static_cast<MidiClockSource> (clockSource.load()); }

    /** A performance becomes current in `slot` (0 or 1) at `tempo` BPM; it starts at the
        current position. */
    void selectPerformanceSlot (std::int32_t slot, float tempo);
    /** Changes a slot's tempo. */
    void setSlotTempo (std::int32_t slot, float tempo);
    /** No slot is selected: ticks do nothing. */
    void clearSelectedSlot() noexcept { selectedSlot = -1; }
    /** The selected slot, -1 for none. */
    std::int32_t getSelectedSlot() const noexcept { return selectedSlot; }
    /** A slot's tempo in BPM: the external clock's shown tempo while one is followed under
        External or Auto, else the slot's own. Slots from 2 on read slot 0. */
    double getSlotTempo (std::int32_t slot) const noexcept;

    /** Creates the broadcaster when there is none (after `start`). */
    void startClockBroadcaster();
    /** The broadcaster, or null. */
    MidiClockBroadcaster* getClockBroadcaster() const noexcept { return broadcaster.get(); }

    /** One engine tick. Allocates nothing. */
    void processTick();

    /** The master position. */
    const SyncPosition& getMasterPosition() const noexcept { return master; }
    /** A slot's position (0 or 1). */
    const SyncPosition& getSlotPosition (std::int32_t slot) const noexcept { return slots[slotIndex (slot)]; }
    /** A slot's values before this tick. */
    const SlotSnapshot& getSlotSnapshot (std::int32_t slot) const noexcept { return snapshots[slotIndex (slot)]; }
    /** True when this tick follows an external clock. */
    bool isFollowingExternalClock() const noexcept { return following; }

    /** What the ticks feed to the system settings, which publish it on their own timers. */
    struct Indicators
    {
        std::atomic<std::uint16_t> currentTempo { 12000 }; ///< "Current Tempo": tempo x 100, 0 while waiting for an external clock
        std::atomic<std::int32_t> usingExternalClock { 0 }; ///< "Using Ext Clock": 1 while an external clock is followed or awaited
        std::atomic<bool> tempoLed { false };                ///< "Tempo LED": lit for 75 ticks on each quarter note
        /** Told on the ticking thread each time "Tempo LED" turns on or off, so that it is shown
            without being watched; empty: nobody shows it. Set while no tick runs. */
        std::function<void (bool lit)> tempoLedChanged;
    };

    /** Feeds `target`, which must outlive every tick, instead of the manager's own indicators
        (null: its own again). */
    void setIndicators (Indicators* target) noexcept { indicators.store (target != nullptr ? target : &ownIndicators); }

    /** "Current Tempo": the tempo x 100, 0 while waiting for an external clock. */
    std::uint16_t getCurrentTempoIndicator() const noexcept { return indicators.load()->currentTempo.load(); }
    /** "Using Ext Clock": 1 while an external clock is followed or awaited. */
    std::int32_t getUsingExternalClockIndicator() const noexcept { return indicators.load()->usingExternalClock.load(); }
    /** "Tempo LED": lit for 75 ticks on each quarter note. */
    bool isTempoLedOn() const noexcept { return indicators.load()->tempoLed.load(); }

private:
    static std::size_t slotIndex (std::int32_t slot) noexcept { return slot == 1 ? 1 : 0; }
    static std::int64_t toFixedRate (float tempo) noexcept;
    static void setPending (std::atomic<std::uint16_t>& meter, std::uint16_t value) noexcept;
    static void setPending (std::atomic<std::int32_t>& meter, std::int32_t value) noexcept;
    static void showTempoLed (Indicators& shown, bool lit);
    bool isFollowingSetting() const noexcept;

    MidiDeviceGroup* externalMidi = nullptr;
    std::array<ClockSource, 2> sources {};
    // Values, not pointers, of the followers: a device may close between two ticks.
    double selectedFollowerTempo = -1.0; // shown tempo of this tick's follower, -1 for none
    double lastFollowerRate = -1.0;      // rate of the latest follower followed, -1 before any
    bool following = false;
    std::atomic<std::int32_t> clockSource { static_cast<std::int32_t> (MidiClockSource::automatic) };
    std::uint32_t masterWholeClocks = 0;
    SyncPosition master;
    std::array<SyncPosition, 2> slots {};
    std::array<SlotSnapshot, 2> snapshots {};
    std::int32_t ledLastBeat = 0;
    std::int32_t ledCountdown = 0;
    std::int32_t selectedSlot = -1;
    std::unique_ptr<MidiClockBroadcaster> broadcaster;
    Indicators ownIndicators;
    std::atomic<Indicators*> indicators { &ownIndicators };
};

} // namespace Corvane
