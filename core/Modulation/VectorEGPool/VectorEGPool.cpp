/*
 * Gives notes their own vector-envelope runs from a fixed set built up front, with one shared run
 * per engine slot for voices that get none. Control enters through handleMidi(): a note-on takes a
 * run, chooseRun() assigns the voices that follow to the newest one, so it must come after the
 * note-on, and the first attach() starts it. tick() advances the runs and copies lane 0 into the
 * voices' own lanes. Note-off marks a run released, but damper and sostenuto can delay the
 * envelope's release until they lift.
 */
#include "Modulation/VectorEGPool/VectorEGPool.h"

#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Modulation/VectorEGPool/VectorEGPerformance.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// A run is one envelope for all its voices, so lane 0 alone is processed.
constexpr ModulatorBase::Mask laneZero { -1, 0, 0, 0 };
} // namespace

VectorEGPool::VectorEGPool (std::int32_t capacity, std::int32_t maxVoices, RandomStepOrderPool* pool)
    : randomPool (pool), shared0 (maxVoices), shared1 (maxVoices)
{
    const auto n = static_cast<std::size_t> (std::max (capacity, 1));
    noteParams.reserve (n);
    notes.reserve (n);
    inUse.assign (n, 0);
    active.reserve (n);
    free.reserve (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        noteParams.push_back (std::make_unique<RhythmicStepGeneratorSubRateParams>());
        notes.push_back (std::make_unique<PerformanceNoteVectorEG> (*this, static_cast<std::int32_t> (i), maxVoices));
    }
    // Popped from the end: the lowest index first.
    for (auto i = static_cast<std::int32_t> (n) - 1; i >= 0; --i)
        free.push_back (i);
    for (auto& params : sharedParams)
    {
        params = std::make_unique<RhythmicStepGeneratorSubRateParams>();
        params->reset();
    }
}

VectorEGPool::~VectorEGPool() = default;

std::int32_t VectorEGPool::volumeModeOf (VectorEGPerformance& performance) { return performance.getVectorEG().getVolumeMode().getStoredInt(); }

PerformanceVectorEG& VectorEGPool::chooseRun (VectorEGPerformance& performance, bool sharedOnly, VectorEGVoice& voice)
{
    PerformanceVectorEG* run = &getSharedRun (performance.getEngineSlot());
    // When the latest note-on got no run, lastAllocated is -1 and its voices stay on the shared
    // run even while older runs are active.
    if (! sharedOnly && ! active.empty() && lastAllocated >= 0)
        run = notes[static_cast<std::size_t> (lastAllocated)].get();
    voice.performance = &performance;
    run->reserve (voice);
    return *run;
}

void VectorEGPool::attach (VectorEGVoice& voice)
{
    auto* run = voice.run;
    if (run == nullptr)
        return;
    run->attach (voice);
    if (voice.performance == nullptr)
        return;
    const auto slot = voice.performance->getEngineSlot();
    // A note run has already copied its outputs through voiceAttached(); a voice joining the
    // shared run gets the current values here instead of waiting for the next tick.
    if (run == &getSharedRun (slot))
        copyOutputs (*run, getSharedParams (slot), volumeModeOf (*voice.performance));
}

void VectorEGPool::detach (VectorEGVoice& voice)
{
    if (auto* run = voice.run)
    {
        // Cleared first, since detach() may return the run to the pool; a second call for the
        // voice then does nothing.
        voice.run = nullptr;
        run->detach (voice);
    }
}

void VectorEGPool::startNoteRun (PerformanceNoteVectorEG& run)
{
    const auto i = static_cast<std::size_t> (run.poolIndex);
    inUse[i] = 1;
    if (run.performance != nullptr)
        run.performance->getVectorEG().resetBlock (*noteParams[i], randomPool);
    // The block is reset now so that voiceAttached() copies fresh outputs, but the start waits for
    // tick(), which sets the channel values it needs.
    run.startPending = true;
}

void VectorEGPool::voiceAttached (PerformanceNoteVectorEG& run, VectorEGVoice&)
{
    if (run.performance != nullptr)
        copyOutputs (run, *noteParams[static_cast<std::size_t> (run.poolIndex)], volumeModeOf (*run.performance));
}

void VectorEGPool::returnToPool (PerformanceNoteVectorEG& run)
{
    const auto i = static_cast<std::size_t> (run.poolIndex);
    const auto found = std::find (active.begin(), active.end(), run.poolIndex);
    // Going on with a run that is already back would put its index into free twice, and two notes
    // could get it.
    if (found == active.end())
        return;
    active.erase (found);
    inUse[i] = 0;
    noteParams[i]->reset();
    free.push_back (run.poolIndex);
    // With runs 0, 1 and 2 active in that order, returning 2 makes 1 the newest again.
    if (lastAllocated == run.poolIndex)
        lastAllocated = active.empty() ? -1 : active.back();
}

std::int32_t VectorEGPool::takeRun()
{
    if (! free.empty())
    {
        const auto index = free.back();
        free.pop_back();
        return index;
    }
    // Every run is taken: the oldest released one is reused instead of growing the pool at a tick.
    for (const auto index : active)
    {
        auto& run = *notes[static_cast<std::size_t> (index)];
        // Released means the key is up, so a run still sustained by a pedal can be taken too.
        if (! run.released)
            continue;
        // The attached voices let go of the run before it is reused, so their later detach()
        // cannot touch the new note's run.
        for (auto* voice : run.voices)
            voice->run = nullptr;
        run.voices.clear();
        run.pendingVoices = 0;
        active.erase (std::find (active.begin(), active.end(), index));
        inUse[static_cast<std::size_t> (index)] = 0;
        noteParams[static_cast<std::size_t> (index)]->reset();
        return index;
    }
    return -1;
}

void VectorEGPool::noteOn (VectorEGPerformance& performance, std::int32_t note, std::int32_t velocity)
{
    const auto index = takeRun();
    if (index < 0)
    {
        // No run to give: the note's voices use the shared run.
        lastAllocated = -1;
        return;
    }
    active.push_back (index);
    lastAllocated = index;
    auto& run = *notes[static_cast<std::size_t> (index)];
    run.note = note;
    run.velocity = velocity;
    run.releaseVelocity = 0;
    run.performance = &performance;
    // The run is active, but inUse stays 0 until its first voice attaches, so tick() passes it
    // over until then.
    run.startPending = run.released = false;
    run.pendingVoices = 0;
}

void VectorEGPool::releaseRun (PerformanceNoteVectorEG& run)
{
    if (run.performance == nullptr)
        return;
    channelValues.setChannel (&run.performance->getChannelData());
    channelValues.setNote (run.note, run.velocity, run.releaseVelocity);
    run.performance->getVectorEG().release (channelValues, *noteParams[static_cast<std::size_t> (run.poolIndex)], 0);
}

void VectorEGPool::noteOff (VectorEGPerformance& performance, std::int32_t note, std::int32_t releaseVelocity)
{
    // Copy: returning a run to the pool changes the list.
    auto i = active.size();
    // Going backwards, erasing entry i shifts just the entries already visited. Repeated note-ons
    // can leave several runs on one note, so the walk goes on after a match.
    while (i-- > 0)
    {
        auto& run = *notes[static_cast<std::size_t> (active[i])];
        if (run.performance != &performance || run.note != note)
            continue;
        if (run.voices.empty() && run.pendingVoices == 0)
        {
            returnToPool (run);
            continue;
        }
        run.released = true;
        run.releaseVelocity = releaseVelocity;
        // A sustained run keeps its released mark for releaseHeldNotes(): without sostenuto, a
        // damper at 100 delays the release until it falls to 79 or lower.
        if (! sostenutoNotes.test (static_cast<std::size_t> (note & 127)) && performance.getDamperValue() < 80)
            releaseRun (run);
    }
}

void VectorEGPool::releaseHeldNotes (VectorEGPerformance& performance)
{
    for (const auto index : active)
    {
        auto& run = *notes[static_cast<std::size_t> (index)];
        if (run.performance == &performance && run.released && ! sostenutoNotes.test (static_cast<std::size_t> (run.note & 127)))
            releaseRun (run);
    }
}

void VectorEGPool::damperChanged (VectorEGPerformance& performance)
{
    const bool down = performance.getDamperValue() >= 80;
    if (down == damperDown)
        return;
    damperDown = down;
    if (! down)
        releaseHeldNotes (performance);
}

void VectorEGPool::sostenutoChanged (VectorEGPerformance& performance)
{
    const bool on = performance.getSostenutoValue() >= 64;
    if (on == sostenutoOn)
        return;
    sostenutoOn = on;
    if (on)
    {
        // With the damper down all 128 notes are captured; otherwise just the keys down at this
        // moment, so keys pressed later are not.
        if (damperDown)
            sostenutoNotes.set();
        else
            for (std::int32_t note = 0; note < 128; ++note)
                sostenutoNotes.set (static_cast<std::size_t> (note), performance.isKeyDown (note));
        return;
    }
    // Cleared before the release, because releaseHeldNotes() skips captured notes. With the damper
    // still down, the release is left to damperChanged().
    sostenutoNotes.reset();
    if (! damperDown)
        releaseHeldNotes (performance);
}

// Pedal values are read from the performance's channel state and not from data2, so that state
// must be updated before this call. A note-on with velocity 0 counts as a note-off with release
// velocity 64.
void VectorEGPool::handleMidi (VectorEGPerformance& performance, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const auto kind = status & 0xf0;
    if (kind == 0x90 && data2 > 0)
        noteOn (performance, data1, data2);
    else if (kind == 0x80)
        noteOff (performance, data1, data2);
    else if (kind == 0x90)
        noteOff (performance, data1, 64);
    else if (kind == 0xb0 && data1 == 64)
        damperChanged (performance);
    else if (kind == 0xb0 && data1 == 66)
        sostenutoChanged (performance);
}

void VectorEGPool::copyOutputs (PerformanceVectorEG& run, const RhythmicStepGeneratorSubRateParams& params, std::int32_t volumeMode)
{
    const auto volumes = ClassicVectorEG::cornerVolumes (params, volumeMode);
    for (auto* voice : run.voices)
    {
        const auto lane = static_cast<std::size_t> (voice->lane & 3);
        for (std::size_t k = 0; k < 4; ++k)
        {
            // Lane 0 of output k goes to the voice's own lane: a voice in lane 2 has it written to
            // [k][2], and the other lanes are left alone.
            if (voice->outputs != nullptr)
                (*voice->outputs)[k][lane] = params.outputs[k].value[0];
            if (voice->cornerVolumes != nullptr)
                (*voice->cornerVolumes)[k][lane] = volumes[k];
        }
    }
}

void VectorEGPool::tick (VectorEGPerformance& performance)
{
    auto& envelope = performance.getVectorEG();
    const auto mode = volumeModeOf (performance);

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        auto& run = *notes[i];
        if (inUse[i] == 0 || run.performance != &performance)
            continue;
        auto& params = *noteParams[i];
        channelValues.setChannel (&performance.getChannelData());
        channelValues.setNote (run.note, run.velocity, run.releaseVelocity);
        channelValues.engineSlot = performance.getEngineSlot();
        // The first tick starts the envelope without also processing it.
        if (run.startPending)
        {
            envelope.startLane (channelValues, params, 0);
            run.startPending = false;
        }
        else
            envelope.process (channelValues, params, laneZero);
        // Each run in its own performance's mode: during a transition two performances tick.
        copyOutputs (run, params, mode);
    }

    const auto slot = performance.getEngineSlot() & 1;
    const bool gate = performance.isGateOrDamperDown();
    const bool held = performance.hasHeldBackEvents();
    const bool before = lastKeyState[static_cast<std::size_t> (slot)];
    // While events are held back the old state stays, so a key lifted meanwhile still shows as a
    // change from true to false once the hold ends, and the release happens then.
    if (! held)
        lastKeyState[static_cast<std::size_t> (slot)] = gate;

    auto& params = getSharedParams (slot);
    // This also clears the note lanes, so the shared envelope runs with note and velocity 0.
    channelValues.setChannel (&performance.getChannelData());
    channelValues.engineSlot = slot;
    if (performance.getTransitionState() == 1 && ! before)
    {
        if (gate)
        {
            envelope.resetBlock (params, randomPool);
            envelope.startLane (channelValues, params, 0);
        }
    }
    else if (before && ! gate && ! held)
        envelope.release (channelValues, params, 0);
    if (params.generator == nullptr)
        envelope.resetBlock (params, randomPool);
    // The shared envelope runs on every tick, with or without voices, so a voice that joins late
    // meets it in mid-course.
    envelope.process (channelValues, params, laneZero);
    auto& sharedRun = getSharedRun (slot);
    if (! sharedRun.voices.empty())
        copyOutputs (sharedRun, params, mode);
}

void VectorEGPool::releaseAll (VectorEGPerformance& performance)
{
    auto i = active.size();
    while (i-- > 0)
    {
        auto& run = *notes[static_cast<std::size_t> (active[i])];
        if (run.performance != &performance)
            continue;
        // Voices may outlive the run; with a null run their later detach() does nothing.
        for (auto* voice : run.voices)
            voice->run = nullptr;
        run.voices.clear();
        run.pendingVoices = 0;
        returnToPool (run);
    }
}

ModulatorBaseSubRateParams::FloatLanes VectorEGPool::readSharedOutput (const VectorEGPerformance& performance, std::int32_t k) const
{
    // Both indices are masked into range, so k = 5 reads output 1.
    return sharedParams[static_cast<std::size_t> (performance.getEngineSlot() & 1)]->outputs[static_cast<std::size_t> (k & 3)].value;
}
} // namespace Corvane
