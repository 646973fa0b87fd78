/*
 * Hands out the lanes of four-lane voice vectors to patches and takes them back, while it keeps
 * running totals of cost, vectors and streaming buffers. Voices and clusters sit in usage lists
 * (free, in use, ending), and membership of the free list decides whether a lane can be taken.
 * Placement comes first, then queueing in the start ring, then starting within an allowance;
 * freeing a voice or ending a cluster leads back to the free lists. Costs booked at placement are
 * taken off again on release, so a record's cost must not change while its voice is in use.
 */
#include "Voice/VoicePool.h"

#include "Engine/LoadBalancer.h"
#include "Engine/StreamingManager.h"
#include "Engine/SystemCost.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/VoiceModelBase.h"
#include "Thread/TimeCounters.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/VoiceModelManager.h"
#include "Voice/VoiceModelMemory.h"
#include "Voice/VoiceStartInfo.h"

#include <algorithm>

namespace Corvane
{
namespace
{
LinkedListNode<Voice>& usageNodeOf (Voice& voice) noexcept { return voice.usageNode; }
LinkedListNode<VoiceCluster>& usageNodeOf (VoiceCluster& cluster) noexcept { return cluster.usageNode; }
LinkedListNode<SoundingVoiceVector>& freeNodeOf (SoundingVoiceVector& vector) noexcept { return vector.listNode; }

// The loop floors at zero, which a plain fetch_sub could not do: 3 less 5 stores 0. A failed
// exchange reloads `current`, so the result is worked out afresh from the other thread's value.
void subtractAtomicNotBelowZero (std::atomic<std::int32_t>& figure, std::int32_t amount) noexcept
{
    auto current = figure.load (std::memory_order_relaxed);
    while (! figure.compare_exchange_weak (current, std::max (0, current - amount), std::memory_order_relaxed))
    {
    }
}
} // namespace

// Capacity is rounded down to whole vectors: 130 voices give 32 vectors and 128 lanes, clusters
// and ring places. The ring's size is read from numVectors, so that member has to be initialised
// before it.
VoicePool::VoicePool (std::int32_t maxNumVoices, const VoicePoolServices& systemServices)
    : services (systemServices), numVectors (std::max (0, maxNumVoices) / 4), freeVectors (&freeNodeOf), voiceUsage (&usageNodeOf),
      clusterUsage (&usageNodeOf), startRing (static_cast<std::size_t> (std::max (0, numVectors * 4)))
{
    vectors.reserve (static_cast<std::size_t> (numVectors));
    for (std::int32_t i = 0; i < numVectors; ++i)
    {
        // Vectors and clusters get a pointer to the pool's own copy of the services, which is how
        // a later setEngine reaches all of them at once.
        auto& vector = *vectors.emplace_back (std::make_unique<SoundingVoiceVector> (i, &services));
        freeVectors.moveTo (vector, 0);
        for (auto* voice : vector.voices)
            voiceUsage.moveTo (*voice, freeList);
    }

    clusters.reserve (static_cast<std::size_t> (numVectors * 4));
    for (std::int32_t i = 0; i < numVectors * 4; ++i)
        clusterUsage.moveTo (*clusters.emplace_back (std::make_unique<VoiceCluster> (&services, i)), freeList);
}

VoicePool::~VoicePool() = default;

void VoicePool::subtractNotBelowZero (std::int32_t& figure, std::int32_t amount) noexcept { figure = std::max (0, figure - amount); }

void VoicePool::publishVoiceCosts() noexcept
{
    if (services.ledger != nullptr)
        services.ledger->setVoiceCosts (voicesRunning, voicesStarting, voicesReleasing);
}

std::int32_t VoicePool::getVectorCost (const ProgramPatchBase& patch) { return patch.getVoiceVectorCost(); }

void VoicePool::setEngine (SystemCost* ledger, LoadBalancer* loadBalancer) noexcept
{
    services.ledger = ledger;
    // The links in the nodes belong to the previous balancer's lists, so they are cleared before a
    // new one takes the nodes over. The thread index is kept even when the balancer is null, and a
    // later balancer then picks the vector up on the same thread. A negative index marks a vector
    // on no thread, which is left out.
    if (services.loadBalancer != loadBalancer)
        for (auto& vector : vectors)
        {
            auto& node = vector->threadNode;
            node.previous = node.next = nullptr;
            if (loadBalancer != nullptr && node.threadIndex >= 0)
                loadBalancer->assignVoiceVector (node, node.threadIndex);
        }
    services.loadBalancer = loadBalancer;
    // The callback captures the pool, so a move decided by the balancer comes back through
    // moveVectorToThread and the patch's thread lists follow. The pool must live as long as the
    // balancer may call it.
    if (loadBalancer != nullptr)
        loadBalancer->setVectorMover ([this] (LoadBalancer::VectorNode& node, std::int32_t thread) {
            moveVectorToThread (SoundingVoiceVector::fromThreadNode (node), thread);
        });
    publishVoiceCosts();
}

// Belongs after the last model registration, because the blocks take the manager's maxima as they
// stand at this call.
void VoicePool::initialiseVectors()
{
    for (auto& vector : vectors)
    {
        VoiceModelMemory::reserveVoiceVectorMemory (*vector);
        vector->allocateVoiceModelMemory();
        VoiceModelMemory::reserveThirdVoiceMemory (*vector);
    }
}

//==============================================================================
VoiceCluster* VoicePool::takeCluster()
{
    // With no free cluster left, the first voice of the in-use list is freed. That gives a cluster
    // back only if it was the cluster's last voice, so the result can still be null.
    if (clusterUsage.isEmpty (freeList) && (! clusterUsage.isEmpty (endingList) || ! clusterUsage.isEmpty (inUseList)))
        if (auto* oldest = voiceUsage.first (inUseList))
            freeVoice (*oldest, false);

    auto* cluster = clusterUsage.first (freeList);
    if (cluster == nullptr)
        return nullptr;
    clusterUsage.moveTo (*cluster, inUseList);
    return cluster;
}

bool VoicePool::hasFreeLane (SoundingVoiceVector& vector) const noexcept
{
    for (auto* voice : vector.voices)
        if (voiceUsage.isIn (*voice, freeList))
            return true;
    return false;
}

// A vector that sits on a thread changes its cost through the balancer, which has to know the new
// load; in the other cases only the figure in the node moves.
void VoicePool::changeCost (SoundingVoiceVector& vector, std::int32_t delta)
{
    if (delta == 0)
        return;
    if (services.loadBalancer != nullptr && vector.threadNode.threadIndex >= 0)
        services.loadBalancer->changeVoiceVectorCost (vector.threadNode, delta);
    else
        vector.threadNode.cost += delta;
}

void VoicePool::fillLanes (SoundingVoiceVector& vector, PatchRequest& request, VoiceStartInfo*& record, std::int32_t& remaining, Voice**& out,
                           std::int32_t& placedCost, std::int32_t& placedBuffers)
{
    (void) request;
    // `record`, `remaining` and `out` advance through references, so the next vector carries on
    // where this one stopped. Costs are only reported to the caller, because open and new vectors
    // book them differently.
    for (auto* voice : vector.voices)
    {
        if (remaining <= 0 || record == nullptr)
            break;
        if (! voiceUsage.isIn (*voice, freeList))
            continue;
        voice->startInfo = record;
        record->voice = voice;
        voiceUsage.moveTo (*voice, inUseList);
        *out++ = voice;
        placedCost += record->cycleCost;
        placedBuffers += record->streamingBuffers;
        record = record->nextInRequest;
        --remaining;
    }
}

// Fills `out` with recordCount entries in record order, with the null ones at the end, so the
// caller's array needs that many places. With no patch or no records nothing is written.
void VoicePool::placeVoices (PatchRequest& request, Voice** out)
{
    auto* patch = request.patch;
    if (patch == nullptr || request.recordCount <= 0)
        return;

    auto& lists = patch->getVectorLists();
    const auto vectorCost = getVectorCost (*patch);
    auto* record = request.first;
    auto remaining = request.recordCount;
    std::int32_t placedCost = 0, placedBuffers = 0;

    // Open vectors first, front to back.
    for (auto* vector = lists.open.first (0); vector != nullptr && remaining > 0 && record != nullptr;)
    {
        // Fetched before the vector can leave the list below, which would cut the link to its
        // successor.
        auto* next = lists.open.next (*vector);
        std::int32_t addedCost = 0, addedBuffers = 0;
        fillLanes (*vector, request, record, remaining, out, addedCost, addedBuffers);
        changeCost (*vector, addedCost);
        placedCost += addedCost;
        placedBuffers += addedBuffers;
        // The open list holds vectors with at least one free lane, so a full one has to leave it.
        if (! hasFreeLane (*vector))
            lists.open.remove (*vector);
        vector = next;
    }

    // New vectors for the rest; when too few are free, voices are freed vector by vector.
    auto wanted = (remaining + 3) / 4;
    // `wanted` counts whole vectors: 5 remaining records need 2. A vector returns to the free list
    // when its last voice is freed, so the size is tested again before each candidate.
    if (wanted > freeVectors.size (0))
        for (auto& candidate : vectors)
        {
            if (freeVectors.size (0) >= wanted)
                break;
            for (auto* voice : candidate->voices)
                if (voiceUsage.isIn (*voice, inUseList) && voice->getState() != Voice::free)
                    freeVoice (*voice, false);
        }

    std::int32_t k = 0;
    while (remaining > 0 && record != nullptr)
    {
        auto* vector = freeVectors.first (0);
        if (vector == nullptr)
            break;
        freeVectors.remove (*vector);
        ++k;

        // The owner is set first, since bindModel finds the model through it.
        vector->vectorState.owner = patch;
        bindModel (*vector);
        vector->gate = {};
        vector->laneBlock.legato = {};
        // A vector opened for a copy of the request's first record continues the lane seeds of
        // the vector that record plays in.
        if (record->seedSource != nullptr && record->seedSource == request.first && request.first->voice != nullptr)
            vector->seedLanes (request.first->voice->getVoiceVector().laneSeeds[0]);
        std::int32_t addedCost = 0, addedBuffers = 0;
        fillLanes (*vector, request, record, remaining, out, addedCost, addedBuffers);
        // Set outright before the vector joins a thread, so the balancer is given the full cost:
        // 100 for the vector and three records of 20 make 160.
        vector->threadNode.cost = vectorCost + addedCost;
        placedCost += addedCost;
        placedBuffers += addedBuffers;

        std::int32_t thread = 0;
        // An override wins over balancing; without either, the vector's index spreads the vectors
        // evenly over the threads.
        if (threadOverride >= 0)
            thread = threadOverride;
        else if (balancedVectors && services.loadBalancer != nullptr)
            thread = services.loadBalancer->findLeastLoadedSynthesisThread();
        else
            thread = vector->index % LoadBalancer::numSynthesisThreads;
        if (services.loadBalancer != nullptr)
            services.loadBalancer->assignVoiceVector (vector->threadNode, thread);
        else
            vector->threadNode.threadIndex = thread;

        // With no open lanes to begin with, 6 records take two new vectors: the first is full, and
        // only the second, with two lanes left, joins the open list.
        if (hasFreeLane (*vector))
            lists.open.moveTo (*vector, 0);
        lists.threads.moveTo (*vector, thread);
    }

    // Records no vector could take get no voice.
    const auto placed = request.recordCount - remaining;
    for (; remaining > 0; --remaining)
        *out++ = nullptr;

    vectorsInUse += k;
    subtractNotBelowZero (vectorsReserved, k);

    // The booked sum moves from starting to running. Six records of 20 in two new vectors of 100
    // make 120 + 200 = 320.
    const auto books = placedCost + k * vectorCost;
    voicesRunning += books;
    subtractNotBelowZero (voicesStarting, books);
    lists.voicesInUse += placed;
    subtractNotBelowZero (lists.reservedVoices, placed);
    if (services.streaming != nullptr)
    {
        services.streaming->getVoicesInUse().fetch_add (placedBuffers, std::memory_order_relaxed);
        subtractAtomicNotBelowZero (services.streaming->getVoicesReserved(), placedBuffers);
    }
    // The estimate may have counted more vectors than were opened here. With 3 needed and 1
    // opened, the figures for the other 2 are taken back, or they would stay reserved for good.
    if (const auto surplus = request.vectorsNeeded - k; surplus > 0)
    {
        subtractNotBelowZero (vectorsReserved, surplus);
        subtractNotBelowZero (vectorsBeingStolen, surplus);
        subtractNotBelowZero (voicesStarting, surplus * vectorCost);
        subtractNotBelowZero (voicesReleasing, surplus * vectorCost);
    }
    publishVoiceCosts();
}

//==============================================================================
void VoicePool::queueStart (Voice& voice)
{
    // The ring was made with one place for each voice of the pool, so it has room as long as no
    // voice is queued twice. A voice that finds it full is not queued.
    if (! startRing.full())
        startRing.push_back (&voice);
}

std::int32_t VoicePool::startPendingVoices (std::uint64_t deadline)
{
    lastStartedCost = 0;
    if (startRing.empty())
        return 0;

    // A headroom below 3 limits the call to a single start; at exactly 3, or without a ledger, the
    // full allowance applies.
    auto allowance = services.ledger != nullptr && services.ledger->getHeadroom() < 3.0f ? 1 : maxStartsPerPeriod;
    std::int32_t started = 0;
    while (allowance > 0 && ! startRing.empty() && getTimeStampCounter() < deadline)
    {
        auto& voice = *startRing.front();
        // A performance being changed holds back its voices, and those queued behind them.
        if (const auto* patch = voice.getPatch(); patch != nullptr)
            if (const auto* sounding = patch->getSoundingTrackData(); sounding != nullptr && sounding->isPerformanceBusy())
                break;
        const auto* record = voice.getStartInfo();
        const auto group = record != nullptr ? record->groupStartSize : 0;
        // A group waits for a later call once its size reaches what is left of the allowance. One
        // as large as maxStartsPerPeriod could not pass this test even with the full allowance, so
        // it is exempt and does not block the ring forever.
        if (group >= allowance && group < maxStartsPerPeriod)
            break;

        auto& vector = voice.getVoiceVector();
        // Worked out ahead of start(), because the vector's own cost counts only while the vector
        // is not yet active.
        lastStartedCost += (record != nullptr ? record->cycleCost : 0)
                           + (! vector.isActive() && vector.getOwner() != nullptr ? getVectorCost (*vector.getOwner()) : 0);
        voice.start();
        startRing.pop_front();
        startedVoiceWeight += voice.getVoiceWeight();
        --allowance;
        ++started;
    }
    return started;
}

// Covers at most the first `count` queued voices. A count beyond the ring stops at its end, zero
// or less gives 0, and voices without a record add nothing.
std::int32_t VoicePool::pendingStartCost (std::int32_t count) const noexcept
{
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < startRing.size() && static_cast<std::int32_t> (i) < count; ++i)
        if (const auto* record = startRing[i]->getStartInfo())
            sum += record->cycleCost;
    return sum;
}

//==============================================================================
void VoicePool::bindModel (SoundingVoiceVector& vector)
{
    // The loudness estimate reads the model's state of the vector. A patch whose model the
    // manager does not hold leaves the vector unbound.
    auto* owner = vector.getOwner();
    auto* model = owner != nullptr ? owner->getVoiceModel() : nullptr;
    const auto index = model != nullptr ? model->getRegistrationIndex() : -1;
    // The same test as in bindVoiceModel, made here first so that an unusable index ends in a
    // return and not in that method's exception.
    if (index < 0 || index >= VoiceModelManager::getInstance().getNumVoiceModels())
        return;
    VoiceModelMemory::bindVoiceModel (vector.vectorState.binding, vector);
}

void VoicePool::releaseVector (SoundingVoiceVector& vector)
{
    // The node leaves the balancer while its thread index still names the thread, and the owner is
    // cleared only after its lists have let the vector go. The cost is zeroed as well, so callers
    // have to read it beforehand.
    if (services.loadBalancer != nullptr)
        services.loadBalancer->removeVoiceVector (vector.threadNode);
    vector.threadNode.threadIndex = -1;
    if (auto* owner = vector.getOwner())
    {
        owner->getVectorLists().open.remove (vector);
        owner->getVectorLists().threads.remove (vector);
    }
    vector.vectorState.owner = nullptr;
    vector.vectorState.binding.modelIndex = -1;
    vector.vectorState.binding.state = nullptr;
    vector.vectorState.binding.hasState = 0;
    vector.threadNode.cost = 0;
    freeVectors.moveTo (vector, 0);
}

// Gives the cost returned to the books, or 0 for a voice that is neither in use nor ending. An
// emptied cluster is left to the caller, so that endCluster can use this in its loop without being
// entered again.
std::int32_t VoicePool::freeVoiceKeepingCluster (Voice& voice, bool stolen)
{
    const auto usage = voiceUsage.listOf (voice);
    if (usage != inUseList && usage != endingList)
        return 0;

    auto& vector = voice.getVoiceVector();
    // Owner, cluster and record are read up front, because releaseVector clears the owner and
    // voice.end() follows, while later steps still need them.
    auto* patch = vector.getOwner();
    auto* cluster = voice.getCluster();
    const auto* record = voice.getStartInfo();
    const auto cycleCost = record != nullptr ? record->cycleCost : 0;
    const auto buffers = record != nullptr ? record->streamingBuffers : 0;
    const bool wasStolen = voice.getState() == Voice::stolen;

    if (cluster != nullptr)
        cluster->removeVoice (voice);

    // A started voice gives back the weight added at its start. One still waiting has to leave the
    // ring instead, or startPendingVoices would start a freed voice.
    if (voice.hasStarted())
        startedVoiceWeight -= voice.getVoiceWeight();
    else if (auto found = std::find (startRing.begin(), startRing.end(), &voice); found != startRing.end())
        startRing.erase (found);

    // The voice itself is still in its usage list at this point, so it has to be left out of the
    // test.
    bool lastInVector = true;
    for (auto* other : vector.voices)
        if (other != &voice && ! voiceUsage.isIn (*other, freeList))
            lastInVector = false;

    std::int32_t result = 0;
    if (lastInVector)
    {
        // The last voice takes the vector's own cost with it: a vector of 100 whose last record
        // costs 20 gives 120 back, while an earlier voice gives only its 20. Read before
        // releaseVector sets it to zero.
        result = vector.getCost();
        subtractNotBelowZero (voicesRunning, result);
        subtractNotBelowZero (voicesReleasing, result);
        releaseVector (vector);
        subtractNotBelowZero (vectorsInUse, 1);
        subtractNotBelowZero (vectorsBeingStolen, 1);
    }
    else
    {
        result = cycleCost;
        subtractNotBelowZero (voicesRunning, result);
        subtractNotBelowZero (voicesReleasing, result);
        changeCost (vector, -cycleCost);
        // A vector that was full has a lane again and goes to the front, where the next
        // placeVoices looks first.
        if (patch != nullptr && ! patch->getVectorLists().open.isIn (vector, 0))
            patch->getVectorLists().open.moveToFront (vector, 0);
    }

    if (services.streaming != nullptr)
    {
        subtractAtomicNotBelowZero (services.streaming->getVoicesInUse(), buffers);
        subtractAtomicNotBelowZero (services.streaming->getVoicesReleasing(), buffers);
    }

    voice.end();
    voiceUsage.moveTo (voice, freeList);
    // The allocator is told once the voice is on the free list, so a look at the pool from the
    // callback finds the lane available.
    if (cluster != nullptr && cluster->allocator != nullptr)
        cluster->allocator->onVoiceFreed (voice);

    if (patch != nullptr)
    {
        auto& lists = patch->getVectorLists();
        subtractNotBelowZero (lists.voicesInUse, 1);
        // Theft is known either from the caller or from the voice's earlier state; both together
        // still count once.
        if (stolen || wasStolen)
            subtractNotBelowZero (lists.voicesBeingStolen, 1);
    }
    publishVoiceCosts();
    return result;
}

std::int32_t VoicePool::freeVoice (Voice& voice, bool stolen)
{
    // Fetched first, since freeing takes the voice out of its cluster.
    auto* cluster = voice.getCluster();
    const auto result = freeVoiceKeepingCluster (voice, stolen);
    if (cluster != nullptr && cluster->getNumVoices() == 0)
        endCluster (*cluster);
    return result;
}

bool VoicePool::endCluster (VoiceCluster& cluster)
{
    const auto usage = clusterUsage.listOf (cluster);
    if (usage != inUseList && usage != endingList)
        return false;

    // Each turn must take one voice out, or the loop would not end. A result of 0 alone does not
    // show that freeing was refused, as a voice may cost nothing, so the voice's link to the
    // cluster is checked too.
    while (auto* voice = cluster.getFirstVoice())
        if (freeVoiceKeepingCluster (*voice, false) == 0 && voice->getCluster() == &cluster)
            cluster.removeVoice (*voice); // a voice the pool does not count as in use only leaves the cluster

    clusterUsage.moveTo (cluster, freeList);
    // The allocator is remembered before the notes are cleared and told last, when the cluster is
    // already on the free list.
    auto* owner = cluster.allocator;
    cluster.clearNotes();
    if (owner != nullptr)
        owner->onClusterEnded (cluster);
    return true;
}

void VoicePool::completeEndings()
{
    const auto now = services.getStamp();
    while (auto* cluster = clusterUsage.first (endingList))
    {
        // The unsigned difference read as signed survives a wrap of the stamp: a release at
        // 0xFFFFFFFE with now at 1 gives -3, so the cluster is due, while equal stamps still wait.
        // Stopping at the first one not due relies on the list being in release order.
        if (static_cast<std::int32_t> (static_cast<std::uint32_t> (cluster->releaseStamp) - static_cast<std::uint32_t> (now)) >= 0)
            break;
        endCluster (*cluster);
    }
}

//==============================================================================
void VoicePool::moveVoiceToVector (SoundingVoiceVector& target, Voice& voice)
{
    auto& source = voice.getVoiceVector();
    if (&source == &target)
        return;

    // Takes the lowest free lane; with none the method returns before anything has changed.
    std::int32_t freeLane = -1;
    for (std::int32_t lane = 0; lane < SoundingVoiceVector::numLanes && freeLane < 0; ++lane)
        if (voiceUsage.isIn (*target.voices[static_cast<std::size_t> (lane)], freeList))
            freeLane = lane;
    if (freeLane < 0)
        return;

    const auto sourceLane = voice.getLane();
    // The old lane is switched off before the swap, while the voice still belongs to the source
    // vector.
    if (voice.hasStarted())
    {
        source.setLaneActive (sourceLane, false);
        source.markChanged();
    }

    auto& other = *target.voices[static_cast<std::size_t> (freeLane)];
    // The two voice objects trade places, so pointers to the moved voice stay valid and both
    // vectors keep four voices. Index, array slot, vector pointer and gate must change together,
    // or a voice and its vector would disagree about the lane.
    std::swap (voice.index, other.index);
    std::swap (source.voices[static_cast<std::size_t> (sourceLane)], target.voices[static_cast<std::size_t> (freeLane)]);
    std::swap (voice.vector, other.vector);
    std::swap (source.gate[static_cast<std::size_t> (sourceLane)], target.gate[static_cast<std::size_t> (freeLane)]);

    const auto cost = voice.getStartInfo() != nullptr ? voice.getStartInfo()->cycleCost : 0;
    changeCost (source, -cost);
    changeCost (target, cost);

    // A started voice has running lane values that must come along; one still waiting has only its
    // start values, which are written again for the new lane.
    if (voice.hasStarted())
        target.copyLane (freeLane, source, sourceLane);
    else if (voice.getStartInfo() != nullptr)
        voice.writeLaneValues();

    auto* patch = target.getOwner();
    if (patch != nullptr && ! hasFreeLane (target))
        patch->getVectorLists().open.remove (target);

    bool sourceInUse = false;
    for (auto* v : source.voices)
        sourceInUse = sourceInUse || ! voiceUsage.isIn (*v, freeList);
    if (! sourceInUse)
    {
        source.resetLanes();
        // The moved voice's cost has already gone to the target, so what is left is the vector's
        // own: a source at 120 with a voice of 20 takes 100 off the books.
        const auto cost = source.getCost();
        subtractNotBelowZero (voicesRunning, cost);
        subtractNotBelowZero (voicesReleasing, cost);
        releaseVector (source);
        subtractNotBelowZero (vectorsInUse, 1);
        publishVoiceCosts();
    }
    else if (auto* owner = source.getOwner(); owner != nullptr && ! owner->getVectorLists().open.isIn (source, 0))
        owner->getVectorLists().open.moveToFront (source, 0);
}

void VoicePool::moveVectorToThread (SoundingVoiceVector& vector, std::int32_t thread)
{
    const auto current = vector.getThread();
    if (current == thread)
        return;
    // A negative current thread means that no balancer list holds the node, so there is nothing to
    // move and only the index is set.
    if (services.loadBalancer != nullptr && current >= 0)
        services.loadBalancer->moveVoiceVector (vector.threadNode, thread, current);
    else
        vector.threadNode.threadIndex = thread;
    vector.markChanged();
    // The patch keeps its vectors by thread as well, and that list has to follow the move.
    if (auto* owner = vector.getOwner())
        owner->getVectorLists().threads.moveTo (vector, thread);
}
} // namespace Corvane
