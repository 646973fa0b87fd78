/*
 * Turns the bytes of one MIDI stream into held notes, controller values, smoothed values and gate
 * and trigger flags. Notes go straight to their handlers, everything else passes the filter first.
 * Bends, pressures and lane controllers move a target, and the per-period step in
 * `updateSmoothedValues` brings the state towards it and runs the countdowns that raise delayed
 * flags. When no key is held, `updateHoldState` lets the flags fall or leaves them to the damper.
 * Several methods copy controller values and then derive flags from controller 64, so the copy has
 * to come first.
 */
#include "Performance/ChannelValuesBase.h"

#include "MIDI/MidiMessage.h"
#include "Performance/ChannelValuesPrototype.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
float coefficientForJump (float jump, float smallUpTo, float mediumUpTo) noexcept
{
    // Both limits belong to the lower class: with limits 2 and 3, a controller going from 10 to 13
    // is a medium jump and one going to 14 a large one.
    if (jump <= smallUpTo)
        return ChannelValuesBase::smallJump;
    return jump <= mediumUpTo ? ChannelValuesBase::mediumJump : ChannelValuesBase::largeJump;
}

void moveTo (ChannelValuesBase::Smoother& smoother, float target, float smallUpTo, float mediumUpTo) noexcept
{
    // The jump is measured from the old target, not from the smoothed state, so this must run
    // before the target is overwritten.
    smoother.coefficient = coefficientForJump (std::abs (target - smoother.target), smallUpTo, mediumUpTo);
    smoother.target = target;
}

int laneOfController (std::uint8_t controller) noexcept
{
    // The prototype fills its lanes in this same order, and the two must agree. -1 means the
    // controller is not smoothed.
    return controller == 1 ? 0 : controller == 16 ? 1 : controller == 17 ? 2 : -1;
}
} // namespace

void ChannelValuesBase::Smoother::jumpTo (float value) noexcept
{
    target = value;
    coefficient = 1.0f;
    state = value;
}

ChannelValuesBase::ChannelValuesBase() = default;

// The private note paths are inline, before their only caller: every note of every channel
// state takes them.
inline void ChannelValuesBase::followCurrentNote() noexcept
{
    // After the last release `currentNote` and its pressure stay as they were, so a note that is
    // fading out keeps its pressure.
    if (! heldNotes.empty() && heldNotes.back() != currentNote)
    {
        currentNote = heldNotes.back();
        // Most streams never send poly pressure: their notes leave the table's lines unread.
        currentNotePressure.jumpTo (anyPolyPressure != 0 ? polyPressure[currentNote] : 0);
    }
}

inline void ChannelValuesBase::noteOn (std::int32_t tick, std::uint8_t note, std::uint8_t velocity)
{
    // The room is never outgrown on the engine thread: the oldest held note gives way.
    heldNotes.push_back (note);
    lastNoteNumber = note;
    lastNoteOnVelocity = velocity;
    followCurrentNote();

    // The gate fell in this very period. Raising it now would hide the fall from anything that
    // reads it once per period, so it stays low until the second `updateSmoothedValues` from here.
    if (tick == lastGateChangeTick)
    {
        gateDelay = 2;
    }
    else
    {
        gate = 1;
        gatePlusDamper = 1;
    }

    // Each note-on restarts the hold-off, so fast repeated notes keep both triggers low until 16
    // steps have passed since the last one.
    noteOnTrigger = 0;
    noteOnTriggerPlusDamper = 0;
    triggerHoldOff = triggerHoldOffPeriods;
}

inline void ChannelValuesBase::noteOff (std::int32_t tick, std::uint8_t note, std::uint8_t velocity)
{
    // One entry goes per note-off: a note held twice needs two releases before it is gone.
    heldNotes.removeFirst (note);

    lastReleaseVelocity = velocity;
    followCurrentNote();

    if (heldNotes.empty())
        updateHoldState (tick);
}

void ChannelValuesBase::controlChange (std::int32_t tick, std::uint8_t controller, std::uint8_t value)
{
    controllers[controller] = { value, 1 };

    if (const auto lane = laneOfController (controller); lane >= 0)
    {
        const auto index = static_cast<std::size_t> (lane);
        auto& lanes = smoothedControllers;
        lanes.coefficients[index] = coefficientForJump (std::abs (value - lanes.targets[index]), 2.0f, 3.0f);
        lanes.targets[index] = value;
    }

    // Only a falling damper is evaluated here. A damper going down changes no flag by itself; it
    // is read when the last key is released or a hold-off ends.
    if (controller == 64 && value < 80)
    {
        updateHoldState (tick);
    }
    else if (controller == 121)
    {
        // The copy replaces controller 64 too, so the hold state is evaluated afterwards, with the
        // damper value that now applies.
        if (const auto* prototype = ChannelValuesPrototype::getInstance())
            copyControllerValues (*prototype);
        updateHoldState (tick);
    }
}

void ChannelValuesBase::processMidiBytes (std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    // A data byte above 127 would index past the 128-entry tables.
    if ((data1 | data2) > 127)
        return;

    // Notes pass every filter and are most of the traffic: they go first, without the filter.
    const auto type = status & 0xF0;
    // A note-on with velocity 0 fails this test and is handled below as a note-off. It carries no
    // release velocity, so 64 stands in.
    if (type == 0x90 && data2 > 0)
    {
        noteOn (tick, data1, data2);
        return;
    }
    if (type == 0x80 || type == 0x90)
    {
        noteOff (tick, data1, type == 0x80 ? data2 : 64);
        return;
    }
    otherMessage (tick, status, data1, data2);
}

// Out of line, so that the note path every channel state takes stays a few cache lines long.
[[gnu::noinline]] void ChannelValuesBase::otherMessage (std::int32_t tick, std::uint8_t status, std::uint8_t data1,
                                                        std::uint8_t data2)
{
    if (! accepts (status, data1))
        return;

    const auto type = status & 0xF0;
    switch (type)
    {
        case 0xE0:
        {
            // The second data byte holds the upper seven bits. The two halves of the range differ
            // in size, hence two divisors: 0 gives -1, 8192 gives 0 and 16383 gives 8191 / 8191 =
            // 1.
            const auto value = static_cast<std::int32_t> (data2) * 128 + data1;
            const auto target = static_cast<float> (value - 8192) / (value <= 8192 ? 8192.0f : 8191.0f);
            moveTo (pitchBend, target, 0.1f, 0.2f);
            break;
        }
        case 0xD0:
            moveTo (channelPressure, data1, 2.0f, 6.0f);
            break;
        case 0xA0:
            // Pressure is stored for notes that are not current as well, so that
            // `followCurrentNote` finds it when one of them becomes current.
            polyPressure[data1] = data2;
            anyPolyPressure |= data2 != 0 ? 1 : 0;
            if (data1 == currentNote)
                moveTo (currentNotePressure, data2, 2.0f, 6.0f);
            break;
        case 0xB0:
            controlChange (tick, data1, data2);
            break;
        default:
            break;
    }
}

void ChannelValuesBase::processMidiMessage (std::int32_t tick, const MidiMessage& message)
{
    processMidiBytes (tick, message.getByte (0), message.getByte (1), message.getByte (2));
}

void ChannelValuesBase::updateHoldState (std::int32_t tick) noexcept
{
    if (! heldNotes.empty())
        return;

    const auto oldGate = gate;
    const auto oldGatePlusDamper = gatePlusDamper;
    const std::uint8_t damper = isDamperDown() ? 1 : 0;
    gate = 0;
    gatePlusDamper = damper;

    // `noteOn` compares its tick with this one. A release that changes neither flag leaves the
    // tick alone, so it does not delay the next gate.
    if (oldGate == 1 || gatePlusDamper != oldGatePlusDamper)
        lastGateChangeTick = tick;
    // No key is held: a gate rise still waiting for its note would switch the gate on for good.
    gateDelay = 0;

    // During a hold-off the triggers are already low, and `updateSmoothedValues` evaluates them
    // when it ends.
    if (triggerHoldOff == 0)
    {
        noteOnTrigger = 0;
        noteOnTriggerPlusDamper = damper;
    }
}

void ChannelValuesBase::updateSmoothedValues() noexcept
{
    auto& lanes = smoothedControllers;
    // Each step covers a share of what is left: from 0 to 100 with coefficient 0.75 the state goes
    // to 75, then 93.75.
    for (std::size_t i = 0; i < 4; ++i)
        lanes.states[i] += (static_cast<double> (lanes.targets[i]) - lanes.states[i]) * static_cast<double> (lanes.coefficients[i]);

    pitchBend.step();
    channelPressure.step();
    currentNotePressure.step();

    // A note released 5 periods after its start finds no held key at step 16, so `noteOnTrigger`
    // never rises for it; the damper variant still rises if the damper is down.
    if (triggerHoldOff > 0 && --triggerHoldOff == 0)
    {
        const std::uint8_t held = heldNotes.empty() ? 0 : 1;
        noteOnTrigger = held;
        noteOnTriggerPlusDamper = held || isDamperDown() ? 1 : 0;
    }

    // `updateHoldState` cancels this countdown when the last key goes, so a key is still held
    // whenever it runs out.
    if (gateDelay > 0 && --gateDelay == 0)
    {
        gate = 1;
        gatePlusDamper = 1;
    }
}

void ChannelValuesBase::assign (const ChannelValuesBase& other)
{
    // The reset reads the damper from the controllers just copied, so the order matters.
    copyControllerValues (other);
    resetHoldState();
}

void ChannelValuesBase::copyAll (const ChannelValuesBase& other)
{
    if (this != &other)
        *this = other;
}

void ChannelValuesBase::copyControllerValues (const ChannelValuesBase& other) noexcept
{
    controllers = other.controllers;
    polyPressure = other.polyPressure;
    anyPolyPressure = other.anyPolyPressure;

    for (std::size_t i = 0; i < 4; ++i)
    {
        // State and target are made equal, so the next steps do not glide from the old value. A
        // glide still under way in `other` is not taken over.
        smoothedControllers.targets[i] = other.smoothedControllers.targets[i];
        smoothedControllers.coefficients[i] = 1.0f;
        smoothedControllers.states[i] = other.smoothedControllers.targets[i];
    }

    pitchBend.jumpTo (other.pitchBend.target);
    channelPressure.jumpTo (other.channelPressure.target);
    currentNotePressure.jumpTo (other.currentNotePressure.target);
}

void ChannelValuesBase::resetHoldState() noexcept
{
    heldNotes.clear();
    lastNoteNumber = 60;
    lastNoteOnVelocity = 100;
    lastReleaseVelocity = 0;
    currentNote = 60;
    const std::uint8_t damper = isDamperDown() ? 1 : 0;
    gate = 0;
    gatePlusDamper = damper;
    noteOnTrigger = 0;
    noteOnTriggerPlusDamper = damper;
    triggerHoldOff = 0;
    gateDelay = 0;
    lastGateChangeTick = 0;
}

void ChannelValuesBase::initialise (MidiFilterFlags flags, const ChannelValuesBase& defaults, const ChannelValuesBase& source)
{
    filter = flags;
    copyControllerValues (filter.enableOtherControllers ? source : defaults);
    // The damper has its own flag, so it is set after the bulk copy, which would otherwise
    // overwrite it. With only the damper enabled, controller 64 comes from `source` and the other
    // 127 from `defaults`.
    controllers[64] = (filter.enableDamper ? source : defaults).controllers[64];
    resetHoldState();
}

void ChannelValuesBase::setMidiFilterFlags (std::int32_t tick, MidiFilterFlags flags, const ChannelValuesBase& defaults,
                                            const ChannelValuesBase& source)
{
    const auto old = filter;
    filter = flags;

    if (flags.enableOtherControllers != old.enableOtherControllers)
    {
        // The bulk copy would replace the damper although its flag may not have changed, so its
        // entry is saved and put back. Unlike `initialise`, this leaves held notes alone.
        const auto damper = controllers[64];
        copyControllerValues (flags.enableOtherControllers ? source : defaults);
        controllers[64] = damper;
    }

    if (flags.enableDamper != old.enableDamper)
    {
        controllers[64] = (flags.enableDamper ? source : defaults).controllers[64];
        // With the damper now up, flags it was holding have to fall. As in `controlChange`, a
        // damper that is now down raises nothing.
        if (! isDamperDown())
            updateHoldState (tick);
    }
}

bool ChannelValuesBase::acceptsMessage (const MidiMessage& message) const noexcept
{
    return accepts (message.getByte (0), message.getByte (1));
}

// Looks at the filter alone: kinds that `otherMessage` ignores, such as program changes, are
// accepted too.
bool ChannelValuesBase::accepts (std::uint8_t status, std::uint8_t data1) const noexcept
{
    switch (status & 0xF0)
    {
        case 0x80:
        case 0x90:
            return true;
        case 0xB0:
            return data1 == 64 ? filter.enableDamper != 0 : filter.enableOtherControllers != 0;
        case 0xA0:
        case 0xD0:
        case 0xE0:
            return filter.enableOtherControllers != 0;
        default:
            return true;
    }
}

} // namespace Corvane
