#pragma once

#include "Performance/HeldKeys.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class MidiMessage;

/** Which parts of a MIDI stream a filtered follower accepts. */
struct MidiFilterFlags
{
    /** The damper (controller 64). */
    std::uint8_t enableDamper = 1;
    /** Pitch bend, both pressures and every controller but 64. */
    std::uint8_t enableOtherControllers = 1;
};

/** The state of one MIDI input stream as the engine sees it: held notes, the last note and its
    velocities, the 128 controllers, pitch bend, pressures, and gate and trigger flags. Pitch bend,
    the pressures and controllers 1, 16 and 17 are smoothed once per sub-rate period, faster for
    larger jumps. Runs on the engine side only and allocates nothing. */
class ChannelValuesBase
{
public:
    /** One-pole smoothing towards a target; after a copy or reset the state equals the target. */
    struct Smoother
    {
        /** The value to reach. */
        float target = 0.0f;
        /** The share of the distance covered per period. */
        float coefficient = 1.0f;
        /** The smoothed value. */
        double state = 0.0;

        /** Jumps to `value` at once. */
        void jumpTo (float value) noexcept;
        /** One period's step towards the target. */
        void step() noexcept { state += (static_cast<double> (target) - state) * static_cast<double> (coefficient); }
    };

    /** One controller's last value and whether a message for it arrived since the last reset. */
    struct Controller
    {
        /** The 7-bit value. */
        std::uint8_t value = 0;
        /** 1 once a message arrived. */
        std::uint8_t received = 0;
    };

    /** The smoothing lanes of controllers 1, 16 and 17; lane 3 carries no controller. */
    struct SmoothedControllers
    {
        /** Targets per lane. */
        std::array<float, 4> targets {};
        /** Coefficients per lane. */
        std::array<float, 4> coefficients { 1.0f, 1.0f, 1.0f, 1.0f };
        /** Smoothed states per lane. */
        std::array<double, 4> states {};
    };

    /** Smoothing coefficients for a small, a medium and a large jump. */
    static constexpr float smallJump = 0.031744f;
    /** See smallJump. */
    static constexpr float mediumJump = 0.1719f;
    /** See smallJump. */
    static constexpr float largeJump = 0.75f;
    /** Periods the trigger flags stay low after a note-on. */
    static constexpr std::uint8_t triggerHoldOffPeriods = 16;
    /** Held notes that fit; a further note-on lets go of the oldest. */
    static constexpr std::size_t reservedNotes = HeldKeys::maxKeys;

    /** Both filter flags on, no note held, every smoother at 0. The rest is set by `assign` from
        the prototype. */
    ChannelValuesBase();

    /** Applies one channel message (status, data 1, data 2) at sub-rate period `tick`. Messages
        with a data byte above 127 are refused. */
    void processMidiMessage (std::int32_t tick, const MidiMessage& message);

    /** Applies one channel message given as its three bytes. */
    void processMidiBytes (std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    /** One sub-rate period: every smoother's step and the trigger and gate countdowns. */
    void updateSmoothedValues() noexcept;

    /** Controller values from `other`, then the held-note state reset. */
    void assign (const ChannelValuesBase& other);

    /** Becomes an exact copy of `other`, flags and held notes included. */
    void copyAll (const ChannelValuesBase& other);

    /** Copies controllers, poly pressure and every smoother's target from `other`; every state
        jumps to its target. */
    void copyControllerValues (const ChannelValuesBase& other) noexcept;

    /** Releases every held note and returns the note state to its defaults; the damper-held
        flags follow the damper. */
    void resetHoldState() noexcept;

    /** The release evaluation, when no note is held. */
    void updateHoldState (std::int32_t tick) noexcept;

    /** Takes the flags and the controller values of `source` for what the flags let through, of
        `defaults` for the rest, then resets the held-note state. */
    void initialise (MidiFilterFlags flags, const ChannelValuesBase& defaults, const ChannelValuesBase& source);

    /** Changes the filter flags, taking the newly let through values from `source` and the newly
        blocked ones from `defaults`. */
    void setMidiFilterFlags (std::int32_t tick, MidiFilterFlags flags, const ChannelValuesBase& defaults, const ChannelValuesBase& source);

    /** Whether the filter lets a message through. */
    bool acceptsMessage (const MidiMessage& message) const noexcept;

    /** Whether the damper is down (controller 64 at 80 or more). */
    bool isDamperDown() const noexcept { return controllers[64].value >= 80; }

    /** The filter flags. */
    MidiFilterFlags filter;
    /** Controllers 0..127. */
    std::array<Controller, 128> controllers {};
    /** Poly pressure per note. */
    std::array<std::uint8_t, 128> polyPressure {};
    /** Controllers 1, 16 and 17. */
    SmoothedControllers smoothedControllers;
    /** Pitch bend, -1 to +1. */
    Smoother pitchBend;
    /** Channel pressure, 0 to 127. */
    Smoother channelPressure;

    // What every note touches comes last, next to what a subclass adds (the period it reads), so
    // that a note reads a line or two of the state rather than one at each end of it.
    /** Held notes in the order of their note-on; duplicates allowed. */
    HeldKeys heldNotes;
    /** Note number of the last note-on. */
    std::uint8_t lastNoteNumber = 60;
    /** Velocity of the last note-on. */
    std::uint8_t lastNoteOnVelocity = 100;
    /** Release velocity of the last note-off. */
    std::uint8_t lastReleaseVelocity = 0;
    /** The most recent held note, whose poly pressure is tracked. */
    std::uint8_t currentNote = 60;
    /** 0 promises that every entry of `polyPressure` is 0; set by a poly pressure above 0 and by
        copying controller values. Clearing the table may leave it at 1. */
    std::uint8_t anyPolyPressure = 0;
    /** 1 while notes are held. */
    std::uint8_t gate = 0;
    /** The gate, held on by the damper after the last release. */
    std::uint8_t gatePlusDamper = 0;
    /** Like the gate, but low for 16 periods after every note-on. */
    std::uint8_t noteOnTrigger = 0;
    /** The note-on trigger, held on by the damper. */
    std::uint8_t noteOnTriggerPlusDamper = 0;
    /** Periods before the trigger flags are evaluated again. */
    std::uint8_t triggerHoldOff = 0;
    /** Periods before a delayed gate rise. */
    std::uint8_t gateDelay = 0;
    /** Period at which a release last changed the gate flags. */
    std::int32_t lastGateChangeTick = 0;
    /** Poly pressure of the current note, 0 to 127. */
    Smoother currentNotePressure;

private:
    void noteOn (std::int32_t tick, std::uint8_t note, std::uint8_t velocity);
    void noteOff (std::int32_t tick, std::uint8_t note, std::uint8_t velocity);
    void otherMessage (std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void controlChange (std::int32_t tick, std::uint8_t controller, std::uint8_t value);
    void followCurrentNote() noexcept;
    bool accepts (std::uint8_t status, std::uint8_t data1) const noexcept;
};

} // namespace Corvane
