#pragma once

#include "Sequencing/Arpeggiator/ArpEngine.h"
#include "Sequencing/Arpeggiator/ArpSettings.h"
#include "Sequencing/Arpeggiator/SoundingNoteTable.h"

#include <cstdint>
#include <memory>

namespace Corvane
{
class ArpEventPool;
class ArpeggiatorOwner;

/** The arpeggiator engine an arpeggiator slot embeds: it turns the keys held on one channel into
    single notes on a grid of 480 ticks per quarter note (Up, Down, Alt1, Alt2, Random), with
    octaves, gate, velocity, swing, latch and a scan zone, and reports the notes it starts and
    ends to its owner. It runs entirely on the owner's sub-rate processing. */
class Arpeggiator
{
public:
    /** Ticks per quarter note. */
    static constexpr std::int32_t defaultTicksPerQuarterNote = 480;

    /** A stopped engine with the initial settings, borrowing events from `pool` (null: a pool
        of its own). */
    explicit Arpeggiator (std::shared_ptr<ArpEventPool> pool);

    Arpeggiator (const Arpeggiator&) = delete;
    Arpeggiator& operator= (const Arpeggiator&) = delete;

    /** A new grid: the held notes and the sounding-note table are cleared (nothing reported). */
    void setTicksPerQuarterNote (std::int32_t ticksPerQuarterNote);
    /** Where the notes go. */
    void setOwner (ArpeggiatorOwner* newOwner) noexcept;
    /** Starts when stopped: held notes forgotten, the next qualifying key restarts the arpeggio. */
    void start();
    /** Stops when running: every sounding note ends, held notes are forgotten. */
    void stop();
    /** Whether the engine runs. */
    bool isRunning() const noexcept { return running != 0; }
    /** Optionally ends the sounding notes, then resets the step clock. */
    void restartStepClock (bool releaseNotes, bool restart);
    /** The pending mode (at most 1032); modes 5 and above select stored patterns, not played. */
    void setMode (std::int32_t mode);

    /** Moves the grid by `ticks` and plays what falls due; answers the ticks until the engine
        wants the next call. */
    std::int32_t advance (std::int32_t ticks);
    /** A key goes down; false when the key is consumed. `restarted` tells whether the arpeggio
        restarted; a synchronising key may write `syncOffset` (MIDI clocks). */
    bool noteOn (std::int32_t key, std::int32_t velocity, bool& restarted, std::int32_t performanceSlot, double& syncOffset);
    /** A key goes up; false when the note-off is consumed. */
    bool noteOff (std::int32_t key, std::int32_t releaseVelocity);

    /** The settings the slot writes; taken over at the next advance when marked changed. */
    ArpSettings& getPendingSettings() noexcept { return pending; }
    /** The settings in use. */
    const ArpSettings& getActiveSettings() const noexcept { return active; }
    /** The engine inside. */
    ArpEngine& getEngine() noexcept { return engine; }
    /** The engine inside. */
    const ArpEngine& getEngine() const noexcept { return engine; }
    /** The notes sounding. */
    const SoundingNoteTable& getSoundingNotes() const noexcept { return sounding; }
    /** Set when a restart happened while one was pending. */
    bool wasRestartedWhilePending() const noexcept { return restartedWhilePending != 0; }

private:
    void applyPendingSettings();
    bool inScanZone (std::int32_t key, std::int32_t velocity) const noexcept;

    ArpEngine engine;
    SoundingNoteTable sounding;
    ArpeggiatorOwner* owner = nullptr;
    std::uint8_t running = 0;
    std::int32_t ticksPerQuarterNote = defaultTicksPerQuarterNote;
    ArpSettings pending;
    ArpSettings active;
    std::uint8_t restartedWhilePending = 0;
};
} // namespace Corvane
