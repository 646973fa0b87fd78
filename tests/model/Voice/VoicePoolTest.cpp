/*
 * Follows voices through the pool: a request of start records is placed into lanes of four-voice
 * vectors, the voices are prepared and queued, startPendingVoices starts them period by period,
 * and freeing returns the voice, its record and, when empty, its vector. Costs in cycles are
 * booked along the way and must return to zero. PoolRig joins the pool to its ledger, balancer,
 * records and a hand-driven time stamp. Small models record calls or supply state that the
 * clusters' loudness estimate reads.
 */
#include "AllocationCounter.h"

#include "Engine/LoadBalancer.h"
#include "Engine/SystemCost.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/VoiceModelBase.h"
#include "Utility/ReservedUuid.h"
#include "Voice/PatchRequest.h"
#include "Voice/VoiceModelManager.h"
#include "Voice/VoiceModelMemory.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceStartInfoPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane;

namespace
{
/** Records the voice-model calls it gets, as "start 3" (call and voice index), and marks a started
    voice's lane active as a model does. */
class RecordingModel : public VoiceModelBase
{
public:
    explicit RecordingModel (std::int32_t type = 98) : VoiceModelBase (ReservedUuid::forVoiceModel (type).toUuid()), typeNumber (type) {}

    std::int32_t getTypeNumber() const override { return typeNumber; }
    std::string getName() const override { return "Recording"; }
    std::string getRegistrationText (std::int32_t) const override { return {}; }
    VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string&) const override { return {}; }
    PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t) const override { return {}; }
    void initialiseForEngine (Context&) override {}
    std::unique_ptr<ProgramPatchBase> createPatch (Program*) override { return nullptr; }

    void startVoice (Voice& voice) override
    {
        voice.getVoiceVector().setLaneActive (voice.getLane(), true);
        note ("start", voice);
    }
    void releaseVoice (Voice& voice) override { note ("release", voice); }
    void stealVoice (Voice& voice) override { note ("steal", voice); }
    void endVoice (Voice& voice) override { note ("end", voice); }

    std::vector<std::string> calls;
    // Switched off where allocations are counted, because building the strings and growing the
    // list would allocate.
    bool recording = true;
    std::int32_t typeNumber;

private:
    void note (const char* what, Voice& voice)
    {
        if (recording)
            calls.push_back (std::string (what) + " " + std::to_string (voice.getIndex()));
    }
};

/** A registered model that keeps one state object for the vectors it is bound to, and asks
    for no memory (so that the process's maxima stay those of "Off"). */
class StateModel : public RecordingModel
{
public:
    // Static, so a test can compare a binding with its address although the manager owns the model
    // instance.
    static inline int state = 0;

    StateModel() : RecordingModel (95) {}
    void* createVectorState (void*) override { return &state; }

    static std::int32_t registerOnce()
    {
        auto& registry = VoiceModelManager::getInstance();
        const auto uuid = ReservedUuid::forVoiceModel (95).toUuid();
        // Registers at most once per process, so repeated tests share one index. The uuid is
        // compared again, and index 0 is not accepted as a match.
        if (const auto index = registry.indexOfTypeUuid (uuid); index > 0 && registry.getTypeUuidOf (index) == uuid)
            return index;
        registry.registerVoiceModel (std::make_unique<StateModel>());
        // A newly registered model is the last in the manager, which gives its index.
        return registry.getNumVoiceModels() - 1;
    }
};

/** A registered model whose state of every vector is one shared block of per-lane peaks after
    16 bytes, as the loudness estimate reads them; it asks for no memory. */
struct PeakState
{
    std::uint8_t head[16];
    // Sixteen blocks of four lanes, addressed as block x 4 + lane.
    float peaks[16 * 4];
};

class PeakModel : public RecordingModel
{
public:
    static inline PeakState state {};

    PeakModel() : RecordingModel (96) {}
    void* createVectorState (void*) override { return &state; }

    static std::int32_t registerOnce()
    {
        auto& registry = VoiceModelManager::getInstance();
        const auto uuid = ReservedUuid::forVoiceModel (96).toUuid();
        if (const auto index = registry.indexOfTypeUuid (uuid); index > 0 && registry.getTypeUuidOf (index) == uuid)
            return index;
        // The manager takes ownership, so tests refer to the model by index and to its peaks
        // through the static state.
        registry.registerVoiceModel (std::make_unique<PeakModel>());
        return registry.getNumVoiceModels() - 1;
    }
};

/** A patch whose voice vector costs 100 cycles. */
class CostPatch : public ProgramPatchBase
{
public:
    explicit CostPatch (VoiceModelBase* model) : ProgramPatchBase (nullptr, model, false) {}
    // A round fixed figure keeps the expected sums readable: a vector costs 100 plus the cycle
    // costs of the voices in it.
    std::int32_t getVoiceVectorCost() const override { return 100; }
};

struct NoPeers : SystemCost::Peers
{
};

/** A pool of 16 voices (4 vectors) with its start records, ledger and balancer. */
struct PoolRig
{
    // Tests advance this by hand to move from one period to the next.
    std::atomic<std::int32_t> stamp { 10 };
    VoiceStartInfoPool records { 32 };
    NoPeers peers;
    SystemCost ledger { 1000000, 0, peers };
    LoadBalancer balancer;
    // The pool keeps pointers to the stamp, ledger, balancer and records, so they are declared
    // before it and outlive it.
    VoicePool pool { 16, VoicePoolServices { &stamp, &ledger, &balancer, nullptr, &records, nullptr } };
    RecordingModel model;
    CostPatch patch { &model };

    /** A request of `count` records of the patch, each costing `cost` cycles. */
    PatchRequest request (std::int32_t count, std::int32_t cost = 10)
    {
        PatchRequest r;
        r.patch = &patch;
        for (std::int32_t i = 0; i < count; ++i)
        {
            // Appends to a singly linked chain: the first record becomes the head, and later ones
            // hang on the previous record's nextInRequest.
            auto& record = records.take();
            record.patch = &patch;
            record.cycleCost = cost;
            (r.last != nullptr ? r.last->nextInRequest : r.first) = &record;
            r.last = &record;
            ++r.recordCount;
        }
        return r;
    }

    /** Places a request, prepares its voices and queues them; the placed voices. */
    std::vector<Voice*> placeAndQueue (std::int32_t count, std::int32_t cost = 10, std::int32_t groupStartSize = 0)
    {
        auto r = request (count, cost);
        // Stored on the first record for the whole group. The count must be at least 1, as an
        // empty request has no first record.
        r.first->groupStartSize = groupStartSize;
        // Sized beforehand, because placeVoices writes its results through the bare pointer.
        std::vector<Voice*> voices (static_cast<std::size_t> (count));
        pool.placeVoices (r, voices.data());
        for (auto* voice : voices)
        {
            // Placement attaches the start record that prepare reads, so this has to come after
            // placeVoices and before the voice is queued.
            voice->prepare (*voice->getStartInfo(), false);
            pool.queueStart (*voice);
        }
        return voices;
    }

    /** A cluster in use holding the voices. */
    VoiceCluster& clusterOf (const std::vector<Voice*>& voices)
    {
        // Dereferenced without a check: takeCluster can return null, so callers need a pool that
        // can still supply a cluster.
        auto& cluster = *pool.takeCluster();
        const std::uint8_t note[] = { 0x90, 60, 100 };
        cluster.begin (nullptr, MidiMessage (note, 3), false, {});
        for (auto* voice : voices)
            cluster.addVoice (*voice);
        return cluster;
    }
};

std::int32_t laneOf (const Voice* voice) { return voice->getLane(); }
} // namespace

TEST (VoiceTest, PrepareFoldsTheNoteByOctavesAndTakesTheVelocityOfTheMessage)
{
    struct Case
    {
        std::uint8_t status, note, velocity;
        std::int8_t keyOffset;
        std::int32_t playedNote, playedVelocity;
    };
    // A sum of note and key offset outside 0 to 127 moves by whole octaves until it fits, which
    // keeps the note name. For example 127 + 127 = 254, less eleven octaves, is 122.
    const Case cases[] = {
        { 0x90, 127, 100, 5, 120, 100 }, // 132 becomes 116 + 4
        { 0x90, 2, 100, -5, 9, 100 },    // -3 becomes 9
        { 0x90, 60, 0, 0, 60, 64 },      // a note-on of velocity 0 plays 64
        { 0x80, 0, 30, -12, 0, 30 },     // -12 becomes 0; a note-off carries its byte
        { 0x90, 127, 1, 127, 122, 1 },   // 254 becomes 116 + 6
    };
    PoolRig rig;
    // Lane 1 of the first vector, which is why the legato check below reads index 1.
    auto& voice = rig.pool.getVector (0).getPoolVoice (1);
    for (const auto& c : cases)
    {
        auto& record = rig.records.take();
        const std::uint8_t bytes[] = { c.status, c.note, c.velocity };
        record.noteMessage = MidiMessage (bytes, 3);
        // Both messages are the same, so the second note must fold in the same way as the first.
        record.secondNoteMessage = record.noteMessage;
        record.keyOffset = c.keyOffset;
        voice.prepare (record, true);
        EXPECT_EQ (voice.getNote(), c.playedNote) << int (c.note) << " " << int (c.keyOffset);
        EXPECT_EQ (voice.getSecondNote(), c.playedNote);
        EXPECT_EQ (voice.getVelocity(), c.playedVelocity);
        EXPECT_EQ (voice.getState(), Voice::prepared);
        EXPECT_EQ (voice.getVoiceVector().laneBlock.legato[1], -1);
    }
}

TEST (VoiceTest, ReleaseVelocityIsKeptAtMost64AndAnEarlyReleaseFollowsTheStart)
{
    PoolRig rig;
    auto voices = rig.placeAndQueue (2);
    voices[0]->start();
    voices[0]->release (100);
    // 100 is cut to 64, while the 30 set below stays as it is.
    EXPECT_EQ (voices[0]->getReleaseVelocity(), 64);
    EXPECT_EQ (voices[0]->getState(), Voice::released);
    voices[1]->setReleaseVelocity (30);
    EXPECT_EQ (voices[1]->getReleaseVelocity(), 30);

    // Drops the start and release of voice 0, leaving only what happens to voice 1.
    rig.model.calls.clear();
    // The voice is still queued, so the release is only remembered; start then calls the model's
    // start and release in that order, since a model should not see a release for a voice it has
    // not started.
    voices[1]->setDeferredRelease (100);
    EXPECT_EQ (voices[1]->getState(), Voice::releasedBeforeStart);
    voices[1]->start();
    EXPECT_EQ (voices[1]->getState(), Voice::released);
    EXPECT_EQ (voices[1]->getReleaseVelocity(), 64);
    EXPECT_EQ (rig.model.calls, (std::vector<std::string> { "start 1", "release 1" }));
    // A release leaves the gate at -1; stealing is what sets it to 0.
    EXPECT_EQ (voices[1]->getVoiceVector().gate[1], -1);
}

TEST (VoiceTest, TheStartRecordPoolGrowsBySixteenWhenTheFreeStackIsEmpty)
{
    VoiceStartInfoPool records (192);
    std::vector<VoiceStartInfo*> taken;
    for (int i = 0; i < 192; ++i)
        taken.push_back (&records.take());
    EXPECT_EQ (records.getNumRecords(), 192);
    // The 193rd record forces growth to 192 + 16 = 208, and taking one of the new ones leaves 15
    // free.
    auto& extra = records.take();
    EXPECT_EQ (records.getNumRecords(), 208);
    EXPECT_EQ (records.getNumFree(), 15);
    EXPECT_EQ (records.indexOf (*taken.back()), 0); // a stack: the first record comes last
    EXPECT_GE (records.indexOf (extra), 192);

    extra.cycleCost = 55;
    // The record goes on top of the stack and is handed out again by the next take, so a cost of 0
    // instead of 55 shows that it was reset.
    records.giveBack (extra);
    EXPECT_EQ (records.take().cycleCost, 0); // reset to the prototype
    VoiceStartInfo stranger;
    // A record from outside the pool has no index and gives -1.
    EXPECT_EQ (records.indexOf (stranger), -1);
}

TEST (VoiceClusterTest, LevelIsOneWhileAVoiceHasNotStartedAndZeroForASecondaryCluster)
{
    PoolRig rig;
    auto voices = rig.placeAndQueue (2);
    auto& cluster = rig.clusterOf (voices);
    voices[0]->start();
    // Voice 1 is still waiting, so neither the list nor the track gain of 0.5 lowers the level.
    for (int list : { -1, 0, 3, 4 })
        EXPECT_EQ (cluster.computeLevel (list, 0.5f), 1.0f) << list;
    voices[1]->start();
    EXPECT_EQ (cluster.computeLevel (4, 1.0f), 0.0f); // sounding, but no model state with peaks

    cluster.secondary = true;
    EXPECT_EQ (cluster.computeRawLevel(), 0.0f);
}

TEST (VoicePoolTest, ANewPoolHasEverythingFreeInOrder)
{
    PoolRig rig;
    EXPECT_EQ (rig.pool.getNumVectors(), 4);
    EXPECT_EQ (rig.pool.getFreeVectors().size (0), 4);
    EXPECT_EQ (rig.pool.getFreeVectors().first (0), &rig.pool.getVector (0));
    EXPECT_EQ (rig.pool.getVoiceUsage().size (VoicePool::freeList), 16);
    EXPECT_EQ (rig.pool.getVoiceUsage().first (VoicePool::freeList), &rig.pool.getVector (0).getPoolVoice (0));
    EXPECT_EQ (rig.pool.getVoiceUsage().last (VoicePool::freeList), &rig.pool.getVector (3).getPoolVoice (3));
    EXPECT_EQ (rig.pool.getClusterUsage().size (VoicePool::freeList), 16);
    // A free cluster holds the bytes 0xF0 0xF7, an empty system-exclusive message, so it carries
    // no note.
    EXPECT_EQ (rig.pool.getCluster (0).noteMessage.getByte (0), 0xF0);
    EXPECT_EQ (rig.pool.getCluster (0).noteMessage.getByte (1), 0xF7);
    // One slot per voice of the pool, enough to queue all sixteen at once.
    EXPECT_EQ (rig.pool.getStartRing().capacity(), 16u);
}

TEST (VoicePoolTest, FiveVoicesFillTheTwoOpenLanesThenOneNewVector)
{
    PoolRig rig;
    auto first = rig.placeAndQueue (2);
    auto& open = first[0]->getVoiceVector();
    EXPECT_TRUE (rig.patch.getVectorLists().open.isIn (open, 0));
    // One vector at 100 plus two voices at 10.
    EXPECT_EQ (open.getCost(), 100 + 20);

    // Lanes 2 and 3 of the open vector are used up first, and the remaining three voices need a
    // new one.
    auto second = rig.placeAndQueue (5);
    EXPECT_EQ (&second[0]->getVoiceVector(), &open);
    EXPECT_EQ (&second[1]->getVoiceVector(), &open);
    EXPECT_EQ (laneOf (second[0]), 2);
    EXPECT_EQ (laneOf (second[1]), 3);
    auto& added = second[2]->getVoiceVector();
    EXPECT_NE (&added, &open);
    EXPECT_EQ (&second[4]->getVoiceVector(), &added);
    EXPECT_EQ (added.getOwner(), &rig.patch);

    auto& lists = rig.patch.getVectorLists();
    // A full vector must leave the open list, or the next request would look for a lane in it.
    EXPECT_FALSE (lists.open.isIn (open, 0));
    EXPECT_TRUE (lists.open.isIn (added, 0)); // one lane left
    EXPECT_EQ (lists.voicesInUse, 7);
    EXPECT_EQ (rig.pool.getVectorsInUse(), 2);
    EXPECT_EQ (added.getCost(), 100 + 30);
    // Despite its name this is a sum of cycles, not a number of voices: 2 x 100 + 7 x 10 = 270.
    EXPECT_EQ (rig.pool.getVoicesRunning(), 2 * 100 + 7 * 10);
    EXPECT_GE (added.getThread(), 0);
    // The load over the three threads equals the pool's own sum, so no cost is lost or counted
    // twice when a vector is assigned.
    EXPECT_EQ (rig.balancer.getLoad (0) + rig.balancer.getLoad (1) + rig.balancer.getLoad (2), 2 * 100 + 7 * 10);
}

TEST (VoicePoolTest, NewVectorsGoToTheForcedThreadOrByIndexWhenUnbalanced)
{
    PoolRig rig;
    rig.pool.setThreadOverride (2);
    // Four voices fill the vector. With a lane left over, the request below would join this vector
    // on thread 2 instead of taking a new one.
    EXPECT_EQ (rig.placeAndQueue (4)[0]->getVoiceVector().getThread(), 2);
    // -1 lifts the override, so the thread is chosen by the pool again.
    rig.pool.setThreadOverride (-1);
    rig.pool.setBalancedVectors (false);
    auto& vector = rig.placeAndQueue (4)[0]->getVoiceVector();
    // Without balancing, the index modulo the three threads decides.
    EXPECT_EQ (vector.getThread(), vector.getIndex() % 3);
    EXPECT_TRUE (rig.patch.getVectorLists().threads.isIn (vector, vector.getThread()));
}

TEST (VoicePoolTest, FreeingTheOnlyVoiceOfAVectorGivesBackTheVectorAndItsWholeCost)
{
    PoolRig rig;
    auto voices = rig.placeAndQueue (1, 25);
    auto& vector = voices[0]->getVoiceVector();
    rig.pool.startPendingVoices();
    // The return value is the cost given back: 100 for the vector, since its last voice left, plus
    // 25 for the voice.
    EXPECT_EQ (rig.pool.freeVoice (*voices[0], false), 125);
    // A returned vector joins the end of the free list, behind those that have been idle longer.
    EXPECT_EQ (rig.pool.getFreeVectors().last (0), &vector);
    EXPECT_EQ (vector.getOwner(), nullptr);
    EXPECT_EQ (vector.getThread(), -1);
    EXPECT_EQ (rig.pool.getVoicesRunning(), 0);
    EXPECT_EQ (rig.pool.getVectorsInUse(), 0);
    // The voice had been started, so the weight that startPendingVoices added must be taken off
    // again.
    EXPECT_EQ (rig.pool.getStartedVoiceWeight(), 0);
    EXPECT_EQ (rig.patch.getVectorLists().voicesInUse, 0);
    EXPECT_FALSE (rig.patch.getVectorLists().open.isIn (vector, 0));
    EXPECT_EQ (voices[0]->getState(), Voice::free);
    EXPECT_EQ (rig.records.getNumFree(), 32); // the record went back
    EXPECT_EQ (rig.pool.freeVoice (*voices[0], false), 0); // already free
}

TEST (VoicePoolTest, FreeingOneOfSeveralVoicesGivesBackItsCostAndReopensTheVector)
{
    PoolRig rig;
    auto voices = rig.placeAndQueue (4, 10);
    auto& vector = voices[0]->getVoiceVector();
    EXPECT_FALSE (rig.patch.getVectorLists().open.isIn (vector, 0));
    // Three voices remain, so only the voice's own 10 comes back and the vector keeps its 100.
    EXPECT_EQ (rig.pool.freeVoice (*voices[2], false), 10);
    EXPECT_EQ (vector.getCost(), 130);
    // Freeing a lane of a full vector makes it eligible for new voices again.
    EXPECT_TRUE (rig.patch.getVectorLists().open.isIn (vector, 0));
    EXPECT_EQ (rig.pool.getVoicesRunning(), 130);
}

TEST (VoicePoolTest, FreeingAQueuedVoiceTakesItOutOfTheStartRingAndKeepsTheOrder)
{
    PoolRig rig;
    auto voices = rig.placeAndQueue (4);
    // The voice has not started yet; left in the ring, it would be started after it had been
    // freed.
    rig.pool.freeVoice (*voices[1], false);
    const auto& ring = rig.pool.getStartRing();
    ASSERT_EQ (ring.size(), 3u);
    EXPECT_EQ (ring[0], voices[0]);
    EXPECT_EQ (ring[1], voices[2]);
    EXPECT_EQ (ring[2], voices[3]);
    // The next two queued voices at 10 each; the cost of their vector is not included.
    EXPECT_EQ (rig.pool.pendingStartCost (2), 20);
}

TEST (VoicePoolTest, StartsPerPeriodFollowTheHeadroomAndGroupsWaitToStartTogether)
{
    struct Case
    {
        float headroom;
        // groupSize counts the voices after the first, so 1 means a pair and 3 a group of four.
        std::int32_t groupSize, records;
        std::vector<std::int32_t> startsPerPeriod;
    };
    const Case cases[] = {
        { 2.5f, 1, 2, { 0, 0 } },    // one start allowed: the pair waits
        { 4.0f, 1, 2, { 2 } },       // two allowed: the pair starts together
        { 2.5f, 0, 3, { 1, 1, 1 } }, // single voices, one per period
        { 4.0f, 0, 3, { 2, 1 } },
        { 2.5f, 3, 4, { 1, 1, 1, 1 } }, // a group of four can never fit: no waiting
    };
    for (const auto& c : cases)
    {
        // A new rig for each case, so that voices waiting from an earlier case cannot use up its
        // starts.
        PoolRig rig;
        // The headroom given to the ledger decides how many voices may start in a period: 2.5
        // allows one, 4 allows two.
        rig.ledger.update (0.1f, c.headroom, 0);
        rig.placeAndQueue (c.records, 10, c.groupSize);
        std::vector<std::int32_t> starts;
        // One call stands for one period.
        for (std::size_t period = 0; period < c.startsPerPeriod.size(); ++period)
            starts.push_back (rig.pool.startPendingVoices());
        EXPECT_EQ (starts, c.startsPerPeriod) << c.headroom << " " << c.groupSize;
    }

    PoolRig rig;
    rig.ledger.update (0.1f, 4.0f, 0);
    auto voices = rig.placeAndQueue (2);
    rig.pool.setMaxStartsPerPeriod (3);
    EXPECT_EQ (rig.pool.startPendingVoices(), 2);
    EXPECT_EQ (rig.pool.getLastStartedCost(), 100 + 20); // the vector was not active yet
    EXPECT_EQ (rig.pool.getStartedVoiceWeight(), 2);
    EXPECT_EQ (voices[1]->getState(), Voice::sounding);
    // The ring is empty by now, so a further period starts nothing.
    EXPECT_EQ (rig.pool.startPendingVoices(), 0);
}

TEST (VoicePoolTest, AStolenClusterIsFreeAfterTheNextCompletionPass)
{
    PoolRig rig;
    auto voices = rig.placeAndQueue (2);
    rig.pool.startPendingVoices();
    auto& cluster = rig.clusterOf (voices);

    // What stealing does: the cluster ends from now, its voices fade out.
    cluster.releaseStamp = rig.stamp.load();
    rig.pool.getClusterUsage().moveTo (cluster, VoicePool::endingList);
    for (auto* voice : voices)
    {
        rig.pool.getVoiceUsage().moveTo (*voice, VoicePool::endingList);
        voice->steal();
    }
    // Stealing closes the lane's gate.
    EXPECT_EQ (voices[0]->getVoiceVector().gate[0], 0);

    // The release stamp equals the current one, so the cluster has to stay on the ending list for
    // now.
    rig.pool.completeEndings(); // the period it was stolen in
    EXPECT_EQ (rig.pool.getClusterUsage().listOf (cluster), VoicePool::endingList);

    // Once the stamp has moved past the release stamp, the pass frees the voices, their vector and
    // the cluster together.
    ++rig.stamp;
    rig.pool.completeEndings();
    EXPECT_EQ (rig.pool.getClusterUsage().listOf (cluster), VoicePool::freeList);
    EXPECT_EQ (cluster.getNumVoices(), 0);
    EXPECT_EQ (cluster.noteMessage.getByte (0), 0xF0);
    EXPECT_EQ (rig.pool.getVoiceUsage().size (VoicePool::freeList), 16);
    EXPECT_EQ (rig.pool.getFreeVectors().size (0), 4);
    EXPECT_EQ (rig.patch.getVectorLists().voicesInUse, 0);
    // The cluster is already free, and ending it a second time reports false instead of failing.
    EXPECT_EQ (rig.pool.endCluster (cluster), false);
}

TEST (VoicePoolTest, TakeClusterFreesTheOldestVoiceWhenNoClusterIsFree)
{
    PoolRig rig;
    auto voices = rig.placeAndQueue (1);
    rig.clusterOf (voices);
    // Takes the other fifteen clusters and leaves them without voices, so freeing a voice can help
    // in one place only.
    for (int i = 1; i < 16; ++i)
        ASSERT_NE (rig.pool.takeCluster(), nullptr);
    // Every cluster is in use; only the first holds a voice, so freeing it frees that cluster.
    auto* cluster = rig.pool.takeCluster();
    ASSERT_NE (cluster, nullptr);
    EXPECT_EQ (cluster->index, 0);
    EXPECT_EQ (voices[0]->getState(), Voice::free);
    // Now nothing can be freed: no cluster for the caller.
    EXPECT_EQ (rig.pool.takeCluster(), nullptr);
}

TEST (VoicePoolTest, StartCostCountsAVectorPerFourVoicesBeyondTheFreeLaneFigure)
{
    struct Case
    {
        std::int32_t inUse, records, vectors;
    };
    // The vectors needed follow from the records left after filling open lanes. With 1 voice in
    // use three lanes are open, so 5 records leave 2, which need one vector; with none in use, 5
    // records need two.
    for (const auto& c : { Case { 0, 5, 2 }, Case { 1, 5, 1 }, Case { 2, 2, 0 }, Case { 3, 4, 1 } })
    {
        PoolRig rig;
        // Only the counter is set; the estimate works from this figure, so no voices have to be
        // placed.
        rig.patch.getVectorLists().voicesInUse = c.inUse;
        auto r = rig.request (c.records, 10);
        // Starts at 1 to show that the estimate adds to the caller's count and does not overwrite
        // it.
        std::int32_t newVectors = 1;
        EXPECT_EQ (VoiceModelMemory::estimateStartCost (r, newVectors), c.records * 10 + c.vectors * 100) << c.inUse << " " << c.records;
        EXPECT_EQ (newVectors, 1 + c.vectors);
        EXPECT_EQ (r.vectorsNeeded, c.vectors);
    }

    CostPatch patch (nullptr);
    patch.getVectorLists().reservedVoices = 2;
    patch.getVectorLists().voicesBeingStolen = 5;
    EXPECT_EQ (patch.getVectorLists().getFreeLaneFigure(), -3); // the remainder keeps the dividend's sign
}

TEST (VoicePoolTest, VectorMemoryFollowsTheLargestModelAndABindingKeepsTheModelsState)
{
    PoolRig rig;
    // Every model of the process asks for no memory, as "Off" does: the blocks stay empty.
    rig.pool.initialiseVectors();
    for (std::int32_t i = 0; i < rig.pool.getNumVectors(); ++i)
    {
        auto& vector = rig.pool.getVector (i);
        EXPECT_EQ (vector.laneBlock.voiceData.size, 0u);
        EXPECT_EQ (vector.vectorState.vectorData.size, 0u);
        EXPECT_EQ (vector.vectorState.binding.block.size, 0u);
    }

    std::vector<Voice*> voices (1);
    auto request = rig.request (1);
    rig.pool.placeVoices (request, voices.data());
    auto& vector = voices[0]->getVoiceVector();
    SoundingVoiceVector::VoiceModelBinding binding;
    // The rig's own model was never registered, so its index finds nothing in the manager; the
    // failed call leaves the binding at -1.
    EXPECT_THROW (VoiceModelMemory::bindVoiceModel (binding, vector), std::out_of_range) << "a model the manager does not hold";
    EXPECT_EQ (binding.modelIndex, -1);

    const auto index = StateModel::registerOnce();
    // Lends the rig's model the index of the registered StateModel, so binding goes through the
    // manager to that model's state.
    rig.model.setRegistrationIndex (index);
    rig.stamp = 40;
    // Marks the vector at stamp 40, from which the binding derives its counter of 39.
    vector.markChanged();
    VoiceModelMemory::bindVoiceModel (binding, vector);
    rig.model.setRegistrationIndex (-1);
    EXPECT_EQ (binding.modelIndex, index);
    EXPECT_EQ (binding.state, &StateModel::state);
    EXPECT_EQ (binding.hasState, 1);
    EXPECT_EQ (binding.counter, 39) << "one before the vector's last change, so the state sees it";
}

TEST (VoicePoolTest, ATakenVectorIsBoundToItsPatchsModelSoAClustersLevelFollowsItsVoices)
{
    PoolRig rig;
    const auto index = PeakModel::registerOnce();
    // Set before placing, because the vector is bound to the model when it is taken.
    rig.model.setRegistrationIndex (index);
    auto voices = rig.placeAndQueue (2);
    // The number of starts per period depends on the headroom, so up to four periods are allowed
    // for both voices.
    for (int i = 0; i < 4 && voices[1]->getState() != Voice::sounding; ++i)
        rig.pool.startPendingVoices();
    ASSERT_EQ (voices[0]->getState(), Voice::sounding);
    ASSERT_EQ (voices[1]->getState(), Voice::sounding);
    auto& vector = voices[0]->getVoiceVector();
    EXPECT_EQ (vector.vectorState.binding.modelIndex, index);
    EXPECT_EQ (vector.vectorState.binding.state, &PeakModel::state);

    // The cluster's level is the sum of its voices' squared peaks (the loudest of the 16
    // blocks of a lane), at most 1, lowered for a released cluster and by the track's gain.
    auto& cluster = rig.clusterOf (voices);
    struct Case
    {
        float peak0, peak1;
        std::int32_t list;
        float trackGain, level;
    };
    // The level is the sum of squares, then scaled. Two peaks of 0.5 give 0.5; list 4 brings that
    // to 0.5 x 0.7 = 0.35, and list 2 with a gain of 0.5 to 0.5 x 0.8 x 0.5 = 0.2. 1 + 0.81 is
    // held at 1.
    for (const auto& c : { Case { 0.0f, 0.0f, 0, 1.0f, 0.0f }, Case { 0.5f, 0.0f, 0, 1.0f, 0.25f }, Case { 0.5f, 0.5f, 0, 1.0f, 0.5f },
                           Case { 0.5f, 0.5f, 4, 1.0f, 0.35f }, Case { 0.5f, 0.5f, 2, 0.5f, 0.2f }, Case { 1.0f, 0.9f, 0, 1.0f, 1.0f } })
    {
        // The state is shared and static, so peaks of the previous case have to be cleared first.
        PeakModel::state = PeakState {};
        // The peaks lie in blocks 3 and 15, so an estimate that looked at just the first or last
        // block would miss one.
        PeakModel::state.peaks[3 * 4 + voices[0]->getLane()] = c.peak0;
        PeakModel::state.peaks[15 * 4 + voices[1]->getLane()] = c.peak1;
        EXPECT_FLOAT_EQ (cluster.computeLevel (c.list, c.trackGain), c.level) << c.peak0 << ", " << c.peak1 << ", list " << c.list;
    }

    // A vector given back is unbound.
    rig.pool.endCluster (cluster);
    EXPECT_EQ (vector.vectorState.binding.state, nullptr);
    EXPECT_EQ (vector.vectorState.binding.modelIndex, -1);
    rig.model.setRegistrationIndex (-1);
    // Later tests in the process see the same state, so it is left silent.
    PeakModel::state = PeakState {};
}

TEST (VoicePoolTest, AMovedVoiceTakesTheFirstFreeLaneAndEmptiesItsOldVector)
{
    PoolRig rig;
    auto first = rig.placeAndQueue (4);
    rig.pool.startPendingVoices();
    rig.pool.startPendingVoices();
    rig.pool.freeVoice (*first[1], false);
    auto second = rig.placeAndQueue (4); // one into the open lane, three into a new vector
    auto& target = first[0]->getVoiceVector();
    auto& source = second[1]->getVoiceVector();
    ASSERT_NE (&target, &source);
    // Opens lane 2 of the target; lane 1 was already refilled by the first voice of the second
    // request.
    rig.pool.freeVoice (*first[2], false);
    rig.pool.freeVoice (*second[2], false);
    // Now second[1] is alone in the source vector, so moving it must also give that vector back.
    rig.pool.freeVoice (*second[3], false);

    const auto note = second[1]->getNote();
    rig.pool.moveVoiceToVector (target, *second[1]);
    // The Voice object itself changes vector, so pointers to it held elsewhere stay valid.
    EXPECT_EQ (&second[1]->getVoiceVector(), &target);
    EXPECT_EQ (second[1]->getLane(), 2);
    EXPECT_EQ (&target.getPoolVoice (2), second[1]);
    EXPECT_EQ (second[1]->getNote(), note);
    EXPECT_EQ (rig.pool.getFreeVectors().last (0), &source);
    EXPECT_EQ (rig.pool.getVectorsInUse(), 1);
    // The voice's 10 moves with it, and the target is full again with four voices.
    EXPECT_EQ (target.getCost(), 100 + 4 * 10);
}

TEST (VoicePoolTest, PerPeriodOperationsDoNotAllocate)
{
    PoolRig rig;
    auto warm = rig.placeAndQueue (4); // first use of every container
    rig.pool.startPendingVoices();
    rig.pool.freeVoice (*warm[0], false);
    rig.pool.freeVoice (*warm[1], false);

    // Eight slots for six records: two stay null, which is why the loop below checks the pointer.
    std::vector<Voice*> out (8);
    // Built before counting starts, so the counter covers the pool's work and not the test's
    // preparation.
    auto r = rig.request (6);
    rig.model.recording = false;
    CorvaneTest::AllocationCounter counter;
    auto* cluster = rig.pool.takeCluster();
    rig.pool.placeVoices (r, out.data());
    for (auto* voice : out)
        if (voice != nullptr)
        {
            voice->prepare (*voice->getStartInfo(), false);
            cluster->addVoice (*voice);
            rig.pool.queueStart (*voice);
        }
    rig.pool.startPendingVoices();
    rig.pool.startPendingVoices();
    rig.pool.freeVoice (*out[0], false);
    // Ends the cluster as of the current stamp; the increment below makes it due, so
    // completeEndings really frees voices while allocations are counted.
    cluster->releaseStamp = rig.stamp.load();
    rig.pool.getClusterUsage().moveTo (*cluster, VoicePool::endingList);
    ++rig.stamp;
    rig.pool.completeEndings();
    EXPECT_EQ (counter.getCount(), 0);
}
