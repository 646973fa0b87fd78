#pragma once

#include "Sequencing/Arpeggiator/ArpEvent.h"
#include "Sequencing/Arpeggiator/ArpSettings.h"
#include "Sequencing/Arpeggiator/ArpStep.h"
#include "Sequencing/Arpeggiator/SoundingNoteTable.h"

#include <array>
#include <memory>
#include <cstdint>
#include <vector>

namespace Corvane
{
class ArpEventPool;
class ArpeggiatorOwner;

/** The working part of an arpeggiator: the held-note list, the step clock, the five step
    functions and the events through which generated notes start and end. Everything here runs
    on its owner's sub-rate processing. */
class ArpEngine
{
public:
    /** Held keys at most. */
    static constexpr std::int32_t maxHeldNotes = 128;
    /** Sub-rate ticks within which keys join the same latched chord. */
    static constexpr std::int32_t latchChordWindow = 37;

    /** An engine without owner or settings, borrowing its events from `pool` (null: a pool of its own). */
    explicit ArpEngine (std::shared_ptr<ArpEventPool> pool);
    /** Gives the events back. */
    ~ArpEngine();

    ArpEngine (const ArpEngine&) = delete;
    ArpEngine& operator= (const ArpEngine&) = delete;

    /** The resolution table for p ticks per quarter note (1/32 triplet .. 1/4). */
    static std::array<std::int16_t, 8> makeResolutionTable (std::int32_t ticksPerQuarterNote) noexcept;
    /** One draw of the process-wide 16-bit shift register. */
    static std::uint16_t drawRandom() noexcept;
    /** Sets the process-wide shift register. */
    static void seedRandom (std::uint16_t value) noexcept;
    /** A key raised by octaves past 127 folds into 116..127 with the same pitch class. */
    static std::int32_t foldKey (std::int32_t key) noexcept { return key >= 128 ? (key - 128) % 12 + 116 : key; }

    /** Forgets the held notes and the octave walk; unless `keepTable` the table is built for p. */
    void resetState (std::int32_t ticksPerQuarterNote, bool keepTable);
    /** Plays by `settings` from now on: output on, step length of its resolution. */
    void bindSettings (const ArpSettings* settings);
    /** The step clock back to before its first step; octave and direction too. */
    void resetStepClock (bool restart);

    /** Runs the mode's step function for the boundary at `t`. */
    void runStepFunction (std::uint32_t t);
    /** Drops the listed keys that are no longer down. */
    void dropReleasedKeys();
    /** Takes one event from the engine's share, queued for the caller to fill. */
    ArpEvent& queueEvent (std::uint8_t kind, std::uint32_t time);
    /** Processes the queued events on the table and answers the ticks until the engine wants
        to run again. */
    std::int32_t processQueued (SoundingNoteTable& table);
    /** Releases every sounding note, reporting each. */
    void releaseAll (SoundingNoteTable& table);

    ArpeggiatorOwner* owner = nullptr;                ///< where notes go
    std::uint8_t restartPending = 1;                  ///< the next qualifying key restarts the arpeggio
    std::array<std::uint8_t, 128> passThrough {};     ///< note-ons passed on per key
    ArpStep step;                                     ///< the step clock
    std::int32_t octave = 0;                          ///< o
    std::int32_t direction = 0;                       ///< d: 0 none yet, 1 up, -1 down
    std::array<std::int8_t, maxHeldNotes> heldNotes {}; ///< the list
    std::int32_t numHeldNotes = 0;                    ///< N
    std::array<std::int8_t, 128> keyVelocities {};    ///< > 0 while in play; bit 7 once released
    std::int32_t heldKeyCount = 0;                    ///< keys down
    const ArpSettings* settings = nullptr;            ///< the active settings
    std::uint8_t outputEnabled = 0;                   ///< set once bound
    std::uint8_t previousLatch = 0;                   ///< latch at the previous advance
    std::int32_t lastNoteOnTick = 0;                  ///< sub-rate tick of the last note-on
    std::array<std::int16_t, 8> resolutionTable {};   ///< step lengths in ticks

private:
    void playNote (std::int32_t index, std::uint32_t t);
    void sound (SoundingNoteTable& table, const ArpEvent& event);
    void release (SoundingNoteTable& table, SoundingNoteTable::Entry& entry);
    void stepUp (std::uint32_t t, bool& restart, std::int32_t& period);
    void stepDown (std::uint32_t t, bool& restart, std::int32_t& period);
    void stepAlt1 (std::uint32_t t, bool& restart, std::int32_t& period);
    void stepAlt2 (std::uint32_t t, bool& restart, std::int32_t& period);
    void stepRandom (std::uint32_t t, bool& restart, std::int32_t& period);

    std::shared_ptr<ArpEventPool> pool;
    std::vector<ArpEvent*> freeEvents;
    std::vector<ArpEvent*> queued;
};
} // namespace Corvane
