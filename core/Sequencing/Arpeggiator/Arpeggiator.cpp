/*
 * Connects incoming keys and settings to the engine. noteOn and noteOff maintain the held-note
 * list and return whether the key should also pass on to the sound, while advance moves the clock,
 * queues the events of a reached boundary and returns the ticks until it next needs to run.
 * Setting changes wait in a pending copy until the next advance, so key handling and step
 * functions read the same active settings in between.
 */
#include "Sequencing/Arpeggiator/Arpeggiator.h"

#include "Sequencing/Arpeggiator/ArpeggiatorOwner.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
// MIDI clocks per step of each resolution (24 per quarter note).
constexpr std::int32_t resolutionClocks[8] = { 2, 3, 4, 6, 8, 12, 16, 24 };
}

// The engine keeps a pointer to active, so this object must stay at its address while the engine
// is in use.
Arpeggiator::Arpeggiator (std::shared_ptr<ArpEventPool> pool) : engine (std::move (pool))
{
    sounding.clear();
    active = pending;
    engine.bindSettings (&active);
}

void Arpeggiator::setTicksPerQuarterNote (std::int32_t ticks)
{
    ticksPerQuarterNote = ticks;
    engine.resetState (ticks, false);
    sounding.clear();
}

void Arpeggiator::setOwner (ArpeggiatorOwner* newOwner) noexcept
{
    owner = newOwner;
    engine.owner = newOwner;
}

void Arpeggiator::start()
{
    if (running != 0)
        return;
    engine.resetState (ticksPerQuarterNote, false);
    sounding.clear();
    engine.restartPending = 1;
    engine.step.stepCount = 0;
    engine.step.position = 0;
    engine.step.boundary = 0;
    engine.resetStepClock (false);
    running = 1;
}

void Arpeggiator::stop()
{
    if (running == 0)
        return;
    // Comes before the table is cleared, because the owner receives its note-offs from here.
    engine.releaseAll (sounding);
    engine.resetState (ticksPerQuarterNote, false);
    sounding.clear();
    running = 0;
}

void Arpeggiator::restartStepClock (bool releaseNotes, bool restart)
{
    if (releaseNotes)
        engine.releaseAll (sounding);
    engine.resetStepClock (restart);
}

void Arpeggiator::setMode (std::int32_t mode)
{
    // Stored patterns (modes 5 and above) are not played; the mode is kept all the same.
    pending.mode = static_cast<std::uint16_t> (std::clamp (mode, 0, 1032));
    pending.changed = 1;
}

void Arpeggiator::applyPendingSettings()
{
    if (pending.changed == 0)
        return;
    // Cleared before the copy, so that active does not carry the flag. Binding again below passes
    // a new resolution to the step clock.
    pending.changed = 0;
    active = pending;
    engine.releaseAll (sounding);
    engine.bindSettings (&active);
}

std::int32_t Arpeggiator::advance (std::int32_t ticks)
{
    applyPendingSettings();

    // Keys let go under latch stay listed until latch is switched off, which this comparison with
    // the previous advance detects.
    if (active.latch == 0 && engine.previousLatch != 0)
        engine.dropReleasedKeys();
    engine.previousLatch = active.latch;

    const auto result = engine.step.advance (ticks, running != 0);
    if (result != ArpStep::stopped)
    {
        if (result == ArpStep::boundaryReached)
        {
            // Uses the boundary rather than the position, so a late advance does not shift the
            // notes: with boundary 240 and position 243, the note counts from 240. Due notes are
            // released first, which lets the same key be struck again.
            const auto t = static_cast<std::uint32_t> (engine.step.boundary);
            engine.queueEvent (ArpEvent::releaseDue, t);
            engine.runStepFunction (t);
        }
        // The position is read only now because a cycle restart may have folded it; it then
        // matches the off times shifted by the rebase.
        engine.queueEvent (ArpEvent::releaseDue, static_cast<std::uint32_t> (engine.step.position));
    }
    return engine.processQueued (sounding);
}

bool Arpeggiator::inScanZone (std::int32_t key, std::int32_t velocity) const noexcept
{
    return key >= active.keyBottom && key <= active.keyTop && velocity >= active.velocityBottom && velocity <= active.velocityTop;
}

// A true result means the key passes on to the sound. syncOffset is written only when the owner
// finds a phase and otherwise keeps the caller's value.
bool Arpeggiator::noteOn (std::int32_t key, std::int32_t velocity, bool& restarted, std::int32_t performanceSlot, double& syncOffset)
{
    restarted = false;
    if (key < 0 || key > 127)
        return true;
    if (velocity <= 0)
        return noteOff (key, 0);

    const auto k = static_cast<std::size_t> (key);
    if (! inScanZone (key, velocity))
    {
        // Counts keys passed on outside the zone so that noteOff passes on their releases as well;
        // the count stops at 255 instead of wrapping.
        if (engine.passThrough[k] < 255)
            ++engine.passThrough[k];
        return true;
    }

    // Taken before the latch window can empty the list, so a key that replaces a latched chord
    // does not count as the first key.
    const bool wasEmpty = engine.numHeldNotes == 0;
    bool restartDue = false;

    if (active.latch != 0)
    {
        // Keys pressed within the window join the latched chord; a later key starts a new one.
        const auto tick = owner != nullptr ? owner->getSubRateTick() : 0;
        // The window runs from the previous key in the zone, not from the chord's first: after a
        // key at tick 100, one at 137 joins and one at 138 drops the released keys.
        if (tick - engine.lastNoteOnTick > ArpEngine::latchChordWindow)
            engine.dropReleasedKeys();
        engine.lastNoteOnTick = tick;
    }

    if (engine.keyVelocities[k] <= 0)
    {
        // A latched key pressed again keeps its one place in the list.
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < engine.numHeldNotes; ++i)
        {
            const auto held = engine.heldNotes[static_cast<std::size_t> (i)];
            const bool down = engine.keyVelocities[static_cast<std::size_t> (held)] > 0;
            if (held != key && (down || active.latch != 0))
                engine.heldNotes[static_cast<std::size_t> (kept++)] = held;
        }
        engine.numHeldNotes = kept;

        if (engine.numHeldNotes < ArpEngine::maxHeldNotes)
        {
            // Sorted insertion walks back past higher keys: 64 goes to place 1 between 60 and 67.
            // Unsorted keys are appended.
            auto place = engine.numHeldNotes;
            if (active.sort != 0)
                while (place > 0 && engine.heldNotes[static_cast<std::size_t> (place - 1)] > key)
                    --place;
            for (auto i = engine.numHeldNotes; i > place; --i)
                engine.heldNotes[static_cast<std::size_t> (i)] = engine.heldNotes[static_cast<std::size_t> (i - 1)];
            engine.heldNotes[static_cast<std::size_t> (place)] = static_cast<std::int8_t> (key);
            ++engine.numHeldNotes;
        }
        engine.keyVelocities[k] = static_cast<std::int8_t> (velocity & 0x7F);
        ++engine.heldKeyCount;
        restartDue = engine.restartPending != 0 || (active.freeRunning != 0 && engine.heldKeyCount == 1);
    }
    else
        engine.keyVelocities[k] = static_cast<std::int8_t> (velocity & 0x7F);

    if (wasEmpty && active.freeRunning == 0)
    {
        const auto period = resolutionClocks[std::clamp (active.resolutionIndex, 0, 7)];
        double clocks = 0.0;
        if (owner != nullptr && owner->findSyncPhase (performanceSlot, period, clocks))
            syncOffset = clocks;
        restartDue = true;
    }

    if (restartDue)
    {
        if (engine.restartPending != 0)
            restartedWhilePending = 1;
        engine.restartPending = 0;
        engine.releaseAll (sounding);
        // Puts the clock before its first step, so the next advance of at least one tick plays at
        // once when running.
        engine.resetStepClock (true);
        restarted = true;
    }

    return ! (running != 0 && active.keyboard == 0);
}

bool Arpeggiator::noteOff (std::int32_t key, std::int32_t releaseVelocity)
{
    if (key < 0 || key > 127)
        return true;
    const auto k = static_cast<std::size_t> (key);

    if (engine.keyVelocities[k] > 0)
    {
        // Setting bit 7 makes the value negative, which marks the key as up, while the low seven
        // bits keep its velocity for latched playing.
        engine.keyVelocities[k] = static_cast<std::int8_t> (engine.keyVelocities[k] | static_cast<std::int8_t> (0x80));
        --engine.heldKeyCount;
        if (active.latch == 0)
            engine.dropReleasedKeys();
    }

    bool passOn = true;
    if (engine.passThrough[k] > 0)
        --engine.passThrough[k];
    else if (running != 0)
        passOn = active.keyboard != 0 || ! inScanZone (key, releaseVelocity);

    engine.processQueued (sounding);
    return passOn;
}
} // namespace Corvane
