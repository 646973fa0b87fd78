#pragma once

#include "Container/LinkedListGroup.h"
#include "Voice/NoteEvent.h"
#include "Voice/PatchRequest.h"
#include "Voice/StealRequest.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/VoiceCluster.h"
#include "Voice/VoicePoolServices.h"

#include <boost/circular_buffer.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Corvane
{
class ProgramPatchBase;
class TimbreVoiceAllocator;

/** The single owner of the instrument's voice vectors, voices and clusters: hands clusters and
    voices to the timbres, packs each patch's voices four to a vector on a synthesis thread,
    starts prepared voices a few per period, and takes voices, vectors and clusters back, keeping
    the cost ledger's voice figures and the streaming buffer counts in step. Everything is made
    at construction; the engine-thread operations never allocate and never lock. */
class VoicePool
{
public:
    /** Key of the pool's usage lists. */
    class Usage
    {
    public:
        virtual ~Usage() = default;
    };

    /** The pool's usage lists, for voices and for clusters. */
    enum UsageList : int
    {
        freeList = 0,   ///< free
        inUseList = 1,  ///< in use by a timbre
        endingList = 2  ///< stolen by the pool: voices fading out, clusters ending
    };

    /** Voice usage lists. */
    using VoiceUsage = LinkedListGroup<Voice, 3, Usage>;
    /** Cluster usage lists. */
    using ClusterUsage = LinkedListGroup<VoiceCluster, 3, Usage>;
    /** The free-vector list. */
    using VectorList = LinkedListGroup<SoundingVoiceVector, 1, Usage>;

    /** A pool of `maxNumVoices` voices (a multiple of 4), as many clusters, and a quarter as
        many vectors, every one free, on the root's services. */
    VoicePool (std::int32_t maxNumVoices, const VoicePoolServices& services);
    /** Frees vectors, voices and clusters. */
    ~VoicePool();

    VoicePool (const VoicePool&) = delete;
    VoicePool& operator= (const VoicePool&) = delete;

    //==============================================================================
    /** At engine start: reserves every vector's voice-model memory. */
    void initialiseVectors();
    /** A cluster for a timbre, moved to the in-use list; when none is free the oldest voice in
        use is freed first. Null when even that frees no cluster. */
    VoiceCluster* takeCluster();
    /** Places the request's records into voices of the patch's open vectors, then of new
        vectors, writing the voices to `out` (room for the record count). */
    void placeVoices (PatchRequest& request, Voice** out);
    /** Appends a prepared voice to the start ring. */
    void queueStart (Voice& voice);
    /** Starts queued voices: one per period when the headroom is below 3.0, else up to the
        maximum; a group waits for a period in which it can start together. The number started. */
    std::int32_t startPendingVoices (std::uint64_t deadline = std::numeric_limits<std::uint64_t>::max());
    /** Frees a voice in use (as stolen when asked); the CPU cost given back, 0 for a free voice. */
    std::int32_t freeVoice (Voice& voice, bool stolen);
    /** Frees every voice of a cluster and the cluster; false when it was free already. */
    bool endCluster (VoiceCluster& cluster);
    /** Ends the stolen clusters whose release stamp is earlier than the current stamp. */
    void completeEndings();
    /** Moves a voice into the first free lane of another vector of the same patch. */
    void moveVoiceToVector (SoundingVoiceVector& target, Voice& voice);
    /** Moves a vector to another synthesis thread. */
    void moveVectorToThread (SoundingVoiceVector& vector, std::int32_t thread);
    /** The summed cycle costs of the first `count` voices of the start ring. */
    std::int32_t pendingStartCost (std::int32_t count) const noexcept;

    //==============================================================================
    /** The services of the system root. */
    const VoicePoolServices& getServices() const noexcept { return services; }
    /** Attaches the engine's cost ledger and load balancer (null: the engine stopped). Vectors
        lose their place on the old balancer's thread lists, which go with their engine. */
    void setEngine (SystemCost* ledger, LoadBalancer* loadBalancer) noexcept;
    /** The number of vectors. */
    std::int32_t getNumVectors() const noexcept { return numVectors; }
    /** The number of voices (and clusters). */
    std::int32_t getNumVoices() const noexcept { return numVectors * 4; }
    /** A vector by index. */
    SoundingVoiceVector& getVector (std::int32_t index) const noexcept { return *vectors[static_cast<std::size_t> (index)]; }
    /** A cluster by index. */
    VoiceCluster& getCluster (std::int32_t index) const noexcept { return *clusters[static_cast<std::size_t> (index)]; }
    /** The voice usage lists. */
    VoiceUsage& getVoiceUsage() noexcept { return voiceUsage; }
    /** The cluster usage lists. */
    ClusterUsage& getClusterUsage() noexcept { return clusterUsage; }
    /** The free vectors, in the order they were freed. */
    VectorList& getFreeVectors() noexcept { return freeVectors; }
    /** The voices waiting to start, oldest first. */
    const boost::circular_buffer<Voice*>& getStartRing() const noexcept { return startRing; }

    /** True while every voice is free and none waits to start: nothing for the synthesis
        threads to render. */
    bool isSilent() const noexcept { return voiceUsage.size (freeList) == getNumVoices() && startRing.empty(); }
    /** Vectors holding voices. */
    std::int32_t getVectorsInUse() const noexcept { return vectorsInUse; }
    /** Vectors reserved by capacity checks. */
    std::int32_t getVectorsReserved() const noexcept { return vectorsReserved; }
    /** Vectors being emptied by stealing. */
    std::int32_t getVectorsBeingStolen() const noexcept { return vectorsBeingStolen; }
    /** Voices stolen since start. */
    std::int32_t getVoicesStolen() const noexcept { return voicesStolen; }
    /** Summed voice weight of started voices not yet freed. */
    std::int32_t getStartedVoiceWeight() const noexcept { return startedVoiceWeight; }
    /** The ledger's voice figures the pool keeps: running, starting, releasing. */
    std::int32_t getVoicesRunning() const noexcept { return voicesRunning; }
    /** Cycles of voices reserved but not placed. */
    std::int32_t getVoicesStarting() const noexcept { return voicesStarting; }
    /** Cycles of voices being let go. */
    std::int32_t getVoicesReleasing() const noexcept { return voicesReleasing; }

    /** Starts per period at most ("Max Number of Voices to Start"); 2. */
    std::int32_t getMaxStartsPerPeriod() const noexcept { return maxStartsPerPeriod; }
    /** Sets the starts per period (at least 1). */
    void setMaxStartsPerPeriod (std::int32_t count) noexcept { maxStartsPerPeriod = count < 1 ? 1 : count; }
    /** "Enable Predictive Voice Stealing"; consulted by no pool operation. */
    void setPredictiveStealing (bool enabled) noexcept { predictiveStealing = enabled; }
    /** Whether predictive stealing is set. */
    bool isPredictiveStealing() const noexcept { return predictiveStealing; }
    /** "Balanced Voice Vector Allocation": new vectors go to the least-loaded thread, else to
        thread (index mod 3). */
    void setBalancedVectors (bool enabled) noexcept { balancedVectors = enabled; }
    /** Whether balanced placement is on. */
    bool isBalancedVectors() const noexcept { return balancedVectors; }
    /** "Force Synthesis Thread": every new vector goes to this thread; -1 for none. */
    void setThreadOverride (std::int32_t thread) noexcept { threadOverride = thread; }
    /** The forced thread, -1 for none. */
    std::int32_t getThreadOverride() const noexcept { return threadOverride; }

    /** The cost of the voices started in the last call of startPendingVoices, with the vector
        cost of vectors that were not active yet. */
    std::int32_t getLastStartedCost() const noexcept { return lastStartedCost; }

    /** The patch's cost of one voice vector. */
    static std::int32_t getVectorCost (const ProgramPatchBase& patch);

private:
    std::int32_t freeVoiceKeepingCluster (Voice& voice, bool stolen);
    void bindModel (SoundingVoiceVector& vector);
    void releaseVector (SoundingVoiceVector& vector);
    void fillLanes (SoundingVoiceVector& vector, PatchRequest& request, VoiceStartInfo*& record, std::int32_t& remaining, Voice**& out,
                    std::int32_t& placedCost, std::int32_t& placedBuffers);
    void changeCost (SoundingVoiceVector& vector, std::int32_t delta);
    bool hasFreeLane (SoundingVoiceVector& vector) const noexcept;
    void publishVoiceCosts() noexcept;
    static void subtractNotBelowZero (std::int32_t& figure, std::int32_t amount) noexcept;

    VoicePoolServices services;
    std::int32_t vectorsInUse = 0;
    std::int32_t vectorsReserved = 0;
    std::int32_t vectorsBeingStolen = 0;
    std::int32_t maxStartsPerPeriod = 2;
    std::int32_t voicesStolen = 0;
    std::int32_t startedVoiceWeight = 0;
    bool predictiveStealing = true;
    bool balancedVectors = true;
    std::int32_t threadOverride = -1;
    std::int32_t numVectors = 0;
    std::vector<std::unique_ptr<SoundingVoiceVector>> vectors;
    VectorList freeVectors;
    std::vector<std::unique_ptr<VoiceCluster>> clusters;
    VoiceUsage voiceUsage;
    ClusterUsage clusterUsage;
    boost::circular_buffer<Voice*> startRing;

    // The ledger's voice figures, kept here and published to the ledger on every change.
    std::int32_t voicesRunning = 0;
    std::int32_t voicesStarting = 0;
    std::int32_t voicesReleasing = 0;
    std::int32_t lastStartedCost = 0;

public:
    //==============================================================================
    // Stealing under load (VoicePoolStealing.cpp)

    /** Whether a note's requests can start: 0 start now, 1 wait (stealing made room for the next
        period), 2 the note was taken by an existing cluster of the timbre. Reserves the voices,
        vectors, buffers and cycles of a note that starts or waits. */
    std::int32_t checkCapacity (NoteEvent& event, TimbreVoiceAllocator* allocator, const MidiMessage& message, bool reuseAllowed);
    /** Steals clusters by score, least audible first, until the request is satisfied. */
    void stealByScore (StealRequest& request);
    /** Engine-driven stealing by score for `cycles`; the voices stolen. */
    std::int32_t stealForCycles (std::int32_t cycles);
    /** Engine-driven stealing of the oldest clusters for `cycles`; the voices stolen. */
    std::int32_t stealOldest (std::int32_t cycles);
    /** Steals one cluster in use, unless the asking timbre re-pitches it for the note. */
    void stealCluster (StealRequest& request, VoiceCluster& cluster);
    /** Steals one voice in use. */
    void stealVoice (StealRequest& request, Voice& voice);
};
} // namespace Corvane
