#pragma once

// A timbre for tests: a program with patches of the test voice model sounding on a track whose
// channel values follow the messages, a voice pool of its own with a start-record pool and a
// hand-driven stamp counter, and the timbre voice allocator attached to it. `period` runs what the
// engine runs each period for voice allocation.

#include "TestSoundingState.h"
#include "TestVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Engine/SystemCost.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/Program.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/VoiceAllocatorRegistry.h"
#include "Voice/VoiceCluster.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceStartInfoPool.h"

#include <atomic>
#include <memory>
#include <vector>

namespace CorvaneTest
{
using namespace Corvane;

/** The track side of a test timbre: its program, activation state and busy flag. */
class TimbreTrackState : public TestSoundingState
{
public:
    Program* getSoundingProgram() const override { return program; }
    std::int32_t getSoundingActivationState() const override { return activationState; }
    bool isPerformanceBusy() const override { return busy; }
    void lastVoiceGone() override { ++lastVoiceGoneCount; }

    Program* program = nullptr;
    std::int32_t activationState = 2;
    bool busy = false;
    int lastVoiceGoneCount = 0;
};

/** Room for up to ten patches a program while it lives. */
struct TimbreLimits
{
    TimbreLimits()
    {
        SynthLimits::Configuration limits;
        limits.maxNumPatchesPerProgram = 10;
        limits.maxNumPatchesPerPerformance = 40;
        SynthLimits::setConfiguration (limits);
    }
    ~TimbreLimits() { SynthLimits::setConfiguration (SynthLimits::Configuration {}); }
};

/** A sounding timbre of `numPatches` test patches on a pool of `numVoices` voices. */
class TestTimbre
{
public:
    explicit TestTimbre (int numPatches = 1, std::int32_t numVoices = 96)
        : pool (numVoices, makeServices())
    {
        TestVoiceModel::registerOnce();
        TestVoiceModel::get().vectorCost = 0;
        program.getPatches().createChildren (0, numPatches, ChangeType::direct);
        for (int i = 0; i < numPatches; ++i)
            program.getPatches().getSlot (i)->getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()), ChangeType::direct);
        sounding.program = &program;
        program.activate (sounding, 0);
        allocator = std::make_unique<TimbreVoiceAllocator> (pool, &registry);
        allocator->attach (sounding);
        allocator->activate();
    }

    ~TestTimbre()
    {
        allocator->deactivate();
        allocator.reset();
        program.deactivate();
        TestVoiceModel::get().vectorCost = 0;
    }

    /** A patch of the program. */
    OneVoiceTestPatch& patch (int index) { return static_cast<OneVoiceTestPatch&> (*program.getPatches().getSlot (index)->getPatch()); }
    /** A parameter of the program's "Voice Assign". */
    VoiceAssignmentSettings& assign() { return program.getVoiceAssign(); }

    /** A channel message, fed to the track's channel values first, then to the allocator. */
    void send (std::uint8_t status, int data1, int data2)
    {
        const std::uint8_t bytes[] = { status, static_cast<std::uint8_t> (data1), static_cast<std::uint8_t> (data2) };
        const MidiMessage message (bytes, 3);
        sounding.channel.processMidiMessage (stamp.load(), message);
        allocator->onMidiMessage (message);
    }
    void noteOn (int note, int velocity = 100, int channel = 0) { send (static_cast<std::uint8_t> (0x90 | channel), note, velocity); }
    void noteOff (int note, int velocity = 64, int channel = 0) { send (static_cast<std::uint8_t> (0x80 | channel), note, velocity); }
    void controller (int number, int value) { send (0xB0, number, value); }

    /** One engine period of voice allocation: the stamp advances, stolen clusters end, queued
        notes and delayed starts are handled, and waiting voices start. */
    void period()
    {
        stamp.fetch_add (1);
        pool.completeEndings();
        allocator->drainQueuedEvents();
        allocator->processDelayedStarts();
        pool.startPendingVoices();
    }
    /** Periods until no note waits and the start ring is empty (at most `limit`). */
    void settle (int limit = 64)
    {
        for (int i = 0; i < limit && (! pool.getStartRing().empty() || allocator->getNumQueuedEvents() > 0); ++i)
            period();
    }

    /** The clusters of the allocator's holding list, oldest first. */
    std::vector<VoiceCluster*> holdingList (int list) const
    {
        std::vector<VoiceCluster*> clusters;
        for (auto* c = allocator->getOldestHolding (list); c != nullptr; c = allocator->getNextHolding (*c))
            clusters.push_back (c);
        return clusters;
    }
    /** The low notes of a holding list, oldest first. */
    std::vector<int> holdingNotes (int list) const
    {
        std::vector<int> result;
        for (auto* c : holdingList (list))
            result.push_back (c->getNote());
        return result;
    }
    /** The voices of a cluster, oldest first. */
    static std::vector<Voice*> voicesOf (VoiceCluster& cluster)
    {
        std::vector<Voice*> voices;
        for (auto* v = cluster.voices.last; v != nullptr; v = v->clusterNode.previous)
            voices.push_back (v);
        return voices;
    }
    /** Voices in the pool's in-use list. */
    std::int32_t voicesInUse() { return pool.getVoiceUsage().size (VoicePool::inUseList); }

    TimbreLimits limits;
    std::atomic<std::int32_t> stamp { 1000 };
    VoiceStartInfoPool records { 192 };
    NoCostPeers peers;
    SystemCost ledger { 4'000'000, 0, peers }; // a synthesis limit of 11 million cycles
    VoicePool pool;
    VoiceAllocatorRegistry registry;
    InstrumentTrack track;
    Program program { "Program", nullptr, &track };
    TimbreTrackState sounding;
    std::unique_ptr<TimbreVoiceAllocator> allocator;

private:
    VoicePoolServices makeServices()
    {
        VoicePoolServices services;
        services.stampCounter = &stamp;
        services.ledger = &ledger;
        services.startInfoPool = &records;
        return services;
    }
};
} // namespace CorvaneTest
