/*
 * Turns the list of held keys into timed note-ons and note-offs. A step function picks a key and
 * octave for the current boundary and queues a play event; processQueued then runs the queue in
 * order against the sounding-note table and reports to the owner. The caller queues releaseDue for
 * the boundary before runStepFunction and another for the position after it, because a cycle
 * restart moves the clock and the stored off times to a new zero. Step count, octave and direction
 * carry the arpeggio from one step to the next.
 */
#include "Sequencing/Arpeggiator/ArpEngine.h"

#include "Sequencing/Arpeggiator/ArpEventPool.h"
#include "Sequencing/Arpeggiator/ArpeggiatorOwner.h"

#include <algorithm>
#include <atomic>

namespace Corvane
{
namespace
{
// Shared by every arpeggiator; a lost draw between two threads does no harm.
std::atomic<std::uint16_t> randomRegister { 1 };

constexpr std::uint32_t unsignedDifference (std::uint32_t later, std::uint32_t earlier) noexcept { return later - earlier; }
} // namespace

// A null pool is replaced by one of the engine's own, which the pool's minimum makes 64 events.
// Building an engine also reseeds the shared random register, so engines already playing see their
// random sequence start again.
ArpEngine::ArpEngine (std::shared_ptr<ArpEventPool> eventPool) : pool (std::move (eventPool))
{
    if (pool == nullptr)
        pool = std::make_shared<ArpEventPool> (ArpEventPool::shareSize);
    freeEvents.reserve (64);
    queued.reserve (64);
    pool->lend (ArpEventPool::shareSize, freeEvents);
    keyVelocities.fill (-1);
    resolutionTable = makeResolutionTable (480);
    seedRandom (1);
}

ArpEngine::~ArpEngine()
{
    freeEvents.insert (freeEvents.end(), queued.begin(), queued.end());
    queued.clear();
    pool->giveBack (freeEvents);
}

// Each triplet length is two thirds of the straight length after it, in integer division. For p =
// 480 the table is 40, 60, 80, 120, 160, 240, 320, 480.
std::array<std::int16_t, 8> ArpEngine::makeResolutionTable (std::int32_t p) noexcept
{
    const auto v = [] (std::int32_t x) { return static_cast<std::int16_t> (x); };
    return { v (2 * (p / 8) / 3), v (p / 8), v (2 * (p / 4) / 3), v (p / 4), v (2 * (p / 2) / 3), v (p / 2), v (2 * p / 3), v (p) };
}

// A shift register with feedback from bits 0, 2, 11 and 15: starting at 1, the draws are 3, 7, 14.
// Zero would only produce zero again, which is why resetState replaces a seed of 0 by 1.
std::uint16_t ArpEngine::drawRandom() noexcept
{
    const std::uint32_t value = randomRegister.load (std::memory_order_relaxed);
    const auto feedback = (value ^ (value >> 2) ^ (value >> 11) ^ (value >> 15)) & 1u;
    const auto next = static_cast<std::uint16_t> ((value << 1) | feedback);
    randomRegister.store (next, std::memory_order_relaxed);
    return next;
}

void ArpEngine::seedRandom (std::uint16_t value) noexcept { randomRegister.store (value, std::memory_order_relaxed); }

void ArpEngine::resetState (std::int32_t ticksPerQuarterNote, bool keepTable)
{
    const auto low = static_cast<std::uint16_t> (step.previousPosition & 0xFFFF);
    seedRandom (low != 0 ? low : 1);
    if (! keepTable)
    {
        resolutionTable = makeResolutionTable (ticksPerQuarterNote);
        step.length = resolutionTable[3];
    }
    numHeldNotes = 0;
    keyVelocities.fill (-1);
    heldKeyCount = 0;
    octave = 0;
    direction = 1;
}

// Keeps the pointer, not a copy, so the settings must not be null and must outlive their use here.
// Binding the same object again is how a changed resolution reaches the step clock.
void ArpEngine::bindSettings (const ArpSettings* newSettings)
{
    settings = newSettings;
    outputEnabled = 1;
    step.setLength (resolutionTable[static_cast<std::size_t> (std::clamp (settings->resolutionIndex, 0, 7))]);
}

void ArpEngine::resetStepClock (bool restart)
{
    step.reset (restart);
    octave = 0;
    // Direction 0 makes the next step function begin its octave walk instead of advancing it.
    direction = 0;
}

// Compacts the list in place and keeps its order: 60, 64, 67 with 64 released becomes 60, 67. A
// released key has bit 7 set, which makes its signed velocity negative.
void ArpEngine::dropReleasedKeys()
{
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < numHeldNotes; ++i)
    {
        const auto key = heldNotes[static_cast<std::size_t> (i)];
        if (keyVelocities[static_cast<std::size_t> (key)] > 0)
            heldNotes[static_cast<std::size_t> (kept++)] = key;
    }
    numHeldNotes = kept;
}

// The reference stays valid while the queue grows, since the vector holds pointers; processQueued
// then recycles the event, so callers must not keep it longer.
ArpEvent& ArpEngine::queueEvent (std::uint8_t kind, std::uint32_t time)
{
    if (freeEvents.empty())
        pool->lend (ArpEventPool::growthStep, freeEvents, true);
    auto* event = freeEvents.back();
    freeEvents.pop_back();
    event->reset();
    event->kind = kind;
    event->time = time;
    queued.push_back (event);
    return *event;
}

//==============================================================================
void ArpEngine::runStepFunction (std::uint32_t t)
{
    bool restart = false;
    std::int32_t period = 0;
    switch (settings->mode)
    {
        case 0: stepUp (t, restart, period); break;
        case 1: stepDown (t, restart, period); break;
        case 2: stepAlt1 (t, restart, period); break;
        case 3: stepAlt2 (t, restart, period); break;
        case 4: stepRandom (t, restart, period); break;
        // Stored patterns (modes 5 and above) are not played.
        default: break;
    }

    // The rebase is queued after the step's play event so that the new note's off time is shifted
    // too. nextStep then moves the cleared count to 1.
    if (restart)
    {
        step.cycleRestart (period);
        queueEvent (ArpEvent::rebase, t);
    }
    step.nextStep (settings->swing);
}

void ArpEngine::stepUp (std::uint32_t t, bool& restart, std::int32_t& period)
{
    const auto n = numHeldNotes;
    const auto s = step.stepCount;
    std::int32_t i = 0;
    if (n == 0)
        octave = 0;
    else
    {
        i = static_cast<std::int32_t> (s % static_cast<std::uint32_t> (n));
        if (i == 0)
        {
            if (direction == 0)
            {
                octave = 0;
                direction = 1;
            }
            else if (++octave > settings->octaves)
                octave = 0;
        }
        playNote (i, t);
    }
    // An even step has no swing offset, so its boundary is a whole number of periods. With 3 notes
    // of length 120, the cycle that began at step 0 restarts at step 6: t is 720, and position 725
    // folds to 725 % 360 = 5.
    restart = (i == 0) && (s % 2 == 0);
    period = step.length * n;
}

void ArpEngine::stepDown (std::uint32_t t, bool& restart, std::int32_t& period)
{
    const auto n = numHeldNotes;
    const auto s = step.stepCount;
    std::int32_t i = 0;
    if (n == 0)
        octave = settings->octaves;
    else
    {
        i = static_cast<std::int32_t> (s % static_cast<std::uint32_t> (n));
        if (i == 0)
        {
            if (direction == 0)
            {
                octave = settings->octaves;
                direction = -1;
            }
            else if (--octave < 0)
                octave = settings->octaves;
        }
        playNote (n - 1 - i, t);
    }
    restart = (i == 0) && (s % 2 == 0);
    period = step.length * n;
}

// The turns read as one chain: a down turn, else the first step, else an up turn.
void ArpEngine::stepAlt1 (std::uint32_t t, bool& restart, std::int32_t& period)
{
    const auto n = numHeldNotes;
    const auto m = settings->octaves;
    const auto s = step.stepCount;
    if (n == 0)
    {
        octave = 0;
        direction = 0;
        return;
    }
    // The note at a turn sounds once, so a pass is one step shorter than the notes it covers. With
    // 3 notes and octaves 0, cycle is 2 and the list indices played are 0, 1, 2, 1, then 0 again.
    // One note in one octave would give 0, a division by zero below.
    auto cycle = (m + 1) * n - 1;
    if (cycle == 0)
        cycle = 1;
    const auto i = static_cast<std::int32_t> ((s % static_cast<std::uint32_t> (cycle)) % static_cast<std::uint32_t> (n));

    if (direction == -1 && i == 0)
    {
        --octave;
        if (octave < (n == 1 ? 1 : 0))
        {
            octave = 0;
            direction = 1;
        }
    }
    else if (direction == 0)
        direction = 1;
    else if (direction == 1 && i == 0)
    {
        if (++octave > m)
        {
            direction = -1;
            octave = m;
            // A single note would repeat its top octave at the turn, so the way down starts one
            // octave lower; if that is octave 0 or below, the walk turns up at once.
            if (n == 1)
            {
                octave = m - 1;
                if (octave < 1)
                {
                    octave = 0;
                    direction = 1;
                }
            }
        }
    }

    playNote (direction == 1 ? i : n - 1 - i, t);
    restart = i == 0 && direction == 1 && octave == 0;
    // A pass need not be a multiple of n steps, so the period is all the steps counted so far: 4
    // in the three-note case above.
    period = step.length * static_cast<std::int32_t> (s);
}

// Here the index simply wraps at n, so the notes at both turns sound twice: 3 notes with octaves 0
// give 0, 1, 2, 2, 1, 0.
void ArpEngine::stepAlt2 (std::uint32_t t, bool& restart, std::int32_t& period)
{
    const auto n = numHeldNotes;
    const auto m = settings->octaves;
    const auto s = step.stepCount;
    if (n == 0)
    {
        octave = 0;
        direction = 0;
        return;
    }
    const auto i = static_cast<std::int32_t> (s % static_cast<std::uint32_t> (n));

    if (direction == -1 && i == 0)
    {
        if (--octave < 0)
        {
            octave = 0;
            direction = 1;
        }
    }
    else if (direction == 0)
        direction = 1;
    else if (direction == 1 && i == 0)
    {
        if (++octave > m)
        {
            octave = m;
            direction = -1;
        }
    }

    playNote (direction == 1 ? i : n - 1 - i, t);
    restart = i == 0 && direction == 1 && octave == 0;
    period = step.length * n;
}

void ArpEngine::stepRandom (std::uint32_t t, bool& restart, std::int32_t& period)
{
    const auto n = numHeldNotes;
    if (n > 0)
    {
        // One draw selects both octave and note. With 3 notes and octaves 1, r lies in 0 to 5, and
        // r = 4 means octave 1, index 1.
        const auto r = static_cast<std::int32_t> (drawRandom() % static_cast<std::uint32_t> ((settings->octaves + 1) * n));
        octave = r / n;
        playNote (r % n, t);
    }
    restart = step.stepCount % 2 == 0;
    period = 2 * step.length;
}

// Has to run before nextStep, because peek counts on from the current step to find the boundary
// that limits the note.
void ArpEngine::playNote (std::int32_t index, std::uint32_t t)
{
    const auto baseKey = heldNotes[static_cast<std::size_t> (index)];
    const auto key = foldKey (baseKey + 12 * octave);
    const auto gate = std::min<std::uint32_t> (settings->gate, 100u);
    // The mask strips the released bit, so a latched key struck at 100 and let go still plays at
    // 100.
    const std::uint8_t velocity = settings->velocity <= 127 ? settings->velocity
                                                            : static_cast<std::uint8_t> (keyVelocities[static_cast<std::size_t> (baseKey)] & 0x7F);
    const auto start = t;
    const auto next = static_cast<std::uint32_t> (step.peek (settings->swing));

    // A step from 120 to 240 with gate 80 ends at 120 + 120 * 80 / 100 = 216; gate 0 leaves the
    // off time at the start.
    std::uint32_t offTime = start;
    if (gate == 100)
        offTime = next;
    else if (gate > 0)
        offTime = start + (unsignedDifference (next, start) * gate) / 100u;
    if (next < start)
        offTime = start;

    auto& event = queueEvent (ArpEvent::play, t);
    event.merge = 1;
    event.delay = 0;
    event.outputEnabled = outputEnabled;
    event.velocity = velocity;
    event.note.key = static_cast<std::int8_t> (key);
    event.note.offTime = offTime;
    event.note.gatePercent = static_cast<std::uint16_t> (gate);
    event.note.rawVelocity = velocity;
}

//==============================================================================
void ArpEngine::release (SoundingNoteTable& table, SoundingNoteTable::Entry& entry)
{
    // The test for the upper note must stay the same as in sound, or that note could start without
    // ending.
    const auto key = static_cast<std::int32_t> (entry.key);
    if (owner != nullptr)
    {
        owner->noteOff (key, 64);
        if (entry.extraOctaves > 0 && key + 12 * entry.extraOctaves < 128)
            owner->noteOff (key + 12 * entry.extraOctaves, 64);
    }
    entry = {};
    --table.count;
}

void ArpEngine::releaseAll (SoundingNoteTable& table)
{
    for (auto& entry : table.entries)
        if (entry.key != 0xFF)
            release (table, entry);
}

// An entry with key 0xFF is free; when there is none, the note is not sounded. The entry stores
// extraOctaves because release needs it to end the same notes.
void ArpEngine::sound (SoundingNoteTable& table, const ArpEvent& event)
{
    if (event.outputEnabled == 0 || event.note.key < 0)
        return;
    const auto key = static_cast<std::uint8_t> (event.note.key);

    if (event.merge != 0)
        for (auto& entry : table.entries)
            if (entry.key == key)
            {
                // A repeated key is tied, not struck again.
                entry.offTime = event.note.offTime;
                return;
            }

    for (auto& entry : table.entries)
        if (entry.key == 0xFF)
        {
            entry.key = key;
            entry.offTime = event.note.offTime;
            entry.velocity = event.velocity;
            entry.extraOctaves = event.note.extraOctaves;
            entry.carried = event.note.tableByte;
            ++table.count;
            if (owner != nullptr)
            {
                owner->noteOn (key, event.velocity);
                if (entry.extraOctaves > 0 && key + 12 * entry.extraOctaves < 128)
                    owner->noteOn (key + 12 * entry.extraOctaves, event.velocity);
            }
            return;
        }
}

std::int32_t ArpEngine::processQueued (SoundingNoteTable& table)
{
    const auto t0 = step.position;
    std::int32_t wait = step.boundary - t0;
    std::uint32_t base = 0;

    // Delayed events belong to stored patterns, which are not played, so every event runs now.
    for (auto* event : queued)
    {
        switch (event->kind)
        {
            case ArpEvent::play:
                sound (table, *event);
                base = event->time;
                wait = step.boundary - static_cast<std::int32_t> (base);
                break;
            case ArpEvent::releaseDue:
                for (auto& entry : table.entries)
                    if (entry.key != 0xFF && entry.offTime <= event->time)
                        release (table, entry);
                base = event->time;
                wait = step.boundary - static_cast<std::int32_t> (base);
                break;
            case ArpEvent::releaseAll: releaseAll (table); break;
            case ArpEvent::rebase:
                // The releaseDue queued for this same time has already ended the notes due by
                // then, and playNote sets no off time before its start, so the unsigned
                // subtraction does not wrap.
                for (auto& entry : table.entries)
                    if (entry.key != 0xFF)
                        entry.offTime -= event->time;
                // Leaves wait untouched, as the releaseDue that Arpeggiator::advance queues last
                // sets both values from the folded position.
                base = static_cast<std::uint32_t> (step.position);
                break;
            default: break;
        }
        freeEvents.push_back (event);
    }
    queued.clear();

    // At position 120 with the boundary at 240 and an off time of 216, the answer is the smaller
    // of 120 and 96.
    std::uint32_t result = static_cast<std::uint32_t> (std::max (wait, 1));
    for (const auto& entry : table.entries)
        if (entry.key != 0xFF)
            result = std::min (result, unsignedDifference (entry.offTime, base));
    return static_cast<std::int32_t> (std::min<std::uint32_t> (result, 0x7FFFFFFFu));
}
} // namespace Corvane
