// The voice pool's stealing: capacity checks for a note, stealing by score and by age.

#include "Voice/VoicePool.h"

#include "Catalogue/ResourceAccountingMutex.h"
#include "Engine/HvtManager.h"
#include "Engine/LoadBalancer.h"
#include "Engine/StreamingManager.h"
#include "Engine/SystemCost.h"
#include "Performance/Program.h"
#include "Performance/ProgramPatchBase.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/VoiceModelMemory.h"
#include "Voice/VoiceStartInfo.h"

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>

namespace Corvane
{
namespace
{
// One entry of a pass's sort. The score is computed once when the entry is made, so the
// comparisons don't call back into the cluster. The entry borrows the cluster pointer and owns
// nothing.
struct Candidate
{
    float score = 0.0f;
    std::int32_t stamp = 0;
    std::size_t order = 0; // position in the in-use list, which keeps equal candidates in age order
    VoiceCluster* cluster = nullptr;
};

/** Room for every cluster of the largest pool the synth limits allow. */
constexpr std::size_t maxCandidates = 256;

// Compares stamps through their wrapped difference, so the order survives the counter's overflow
// as long as the two are less than 2^31 apart. For 2147483647 against -2147483648 the unsigned
// difference is 0xFFFFFFFF, read back as -1, so the first is the older. A plain less-than would
// say the opposite.
bool isOlder (std::int32_t stamp, std::int32_t other) noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (stamp) - static_cast<std::uint32_t> (other)) < 0;
}

// A cluster without a timbre, or whose timbre has no program, counts as having no priority and so
// falls into the group that is stolen first.
bool hasStealingPriority (const VoiceCluster& cluster)
{
    auto* program = cluster.allocator != nullptr ? cluster.allocator->getProgram() : nullptr;
    return program != nullptr && program->getVoiceAssign().getStealingPriority().getStoredInt() != 0;
}

/** The kind a cluster is scored with in a pass, or -1 when it is no candidate of that pass. */
std::int32_t kindInPass (VoiceCluster& cluster, std::int32_t pass)
{
    auto* timbre = cluster.allocator;
    const auto list = timbre != nullptr ? timbre->getHoldingState (cluster) : -1;
    // A timbre's lowest note is spared unless another cluster plays the same note. With lowest
    // note 36, a lone cluster on 36 is not exposed, but one on 40 is, and so are two clusters on
    // 36. Without a timbre nothing is exposed.
    const bool exposed = timbre != nullptr && ((cluster.getNote() & 127) != timbre->getLowestNote() || timbre->hasOtherClusterOfNote (cluster));
    switch (pass)
    {
        case 1:
            return cluster.secondary ? 0 : -1;
        case 2:
            if (list == TimbreVoiceAllocator::cut)
                return 0;
            if (list == TimbreVoiceAllocator::released)
                return 1;
            // This range test relies on the order of the holding-state values: every state between
            // the two named ones is accepted too.
            if (list >= TimbreVoiceAllocator::sostenutoHeld && list <= TimbreVoiceAllocator::partlyHeld && exposed)
                return 2;
            return -1;
        case 3:
            return list == TimbreVoiceAllocator::keyHeld && exposed ? 4 : -1;
        // The last pass takes whatever the group still has in use, including the lowest notes that
        // passes 2 and 3 spared.
        default:
            return 0;
    }
}

std::int32_t streamingBuffersOf (const PatchRequest& request)
{
    std::int32_t buffers = 0;
    for (const auto* record = request.first; record != nullptr; record = record->nextInRequest)
        buffers += record->streamingBuffers;
    return buffers;
}
} // namespace

//==============================================================================
std::int32_t VoicePool::checkCapacity (NoteEvent& event, TimbreVoiceAllocator* allocator, const MidiMessage& message, bool reuseAllowed)
{
    std::int32_t cycles = 0, newVectors = 0, buffers = 0;
    for (std::int32_t i = 0; i < event.requestCount; ++i)
    {
        auto& request = event.requests[static_cast<std::size_t> (i)];
        cycles += VoiceModelMemory::estimateStartCost (request, newVectors);
        buffers += streamingBuffersOf (request);
    }

    auto* streaming = services.streaming;
    // Vectors already being emptied count as room to come, so they are not stolen for twice. With
    // 64 vectors, 60 in use, 2 reserved and 1 being stolen, a note needing 4 new ones is short by
    // 4 + 2 + 60 - 64 - 1 = 1.
    const auto vectorsShort = std::max (0, newVectors + vectorsReserved + vectorsInUse - numVectors - vectorsBeingStolen);
    const auto buffersShort = streaming != nullptr ? std::max (0, buffers - streaming->getAvailableBufferCount()) : 0;

    bool stole = false;
    // Only missing vectors or buffers set off stealing here. A shortage of cycles alone doesn't,
    // but once stealing is due, the cycles are asked for as well.
    if (vectorsShort > 0 || buffersShort > 0)
    {
        StealRequest request;
        request.allocator = allocator;
        request.requests = event.requests.data();
        request.requestCount = event.requestCount;
        request.message = message;
        request.reuseAllowed = reuseAllowed;
        request.vectorsShort = vectorsShort;
        request.buffersShort = buffersShort;
        if (const auto* ledger = services.ledger)
        {
            // The cast of the first term makes the whole sum 64-bit, so adding the figures can't
            // overflow before the clamp. A negative result means cycles to spare and becomes 0.
            // For example, 500 committed + 100 reserved - 50 releasing + 300 running + 40 starting
            // - 20 releasing + 80 for the note - a limit of 900 leaves 50 short.
            const auto demand = static_cast<std::int64_t> (ledger->getFixedSynthesisCommitted()) + ledger->getFixedSynthesisReserved()
                                - ledger->getFixedSynthesisReleasing() + voicesRunning + voicesStarting - voicesReleasing + cycles
                                - ledger->getSynthesisLimit();
            request.cyclesShort = static_cast<std::int32_t> (std::clamp<std::int64_t> (demand, 0, std::numeric_limits<std::int32_t>::max()));
        }

        if (! request.isSatisfied())
        {
            if (services.heldPerformances != nullptr)
            {
                // The lock ends with this block, and stealByScore takes it again for its own
                // reclaim, so the scoring and stealing run without it.
                std::lock_guard<std::recursive_mutex> lock (resourceAccountingMutex());
                services.heldPerformances->reclaimVoicesFromFadingPerformances (request);
            }
            if (! request.isSatisfied())
                stealByScore (request);
            // Leaves before anything is reserved, because the note now sounds on an existing
            // cluster and needs no new voices.
            if (request.noteTaken)
                return 2;

            // The estimate is taken again after stealing, and this later figure is what goes into
            // voicesStarting. The vector count it yields is dropped, since the reservation below
            // uses each request's vectorsNeeded.
            cycles = 0;
            std::int32_t ignored = 0;
            for (std::int32_t i = 0; i < event.requestCount; ++i)
                cycles += VoiceModelMemory::estimateStartCost (event.requests[static_cast<std::size_t> (i)], ignored);
            stole = true;
        }
    }

    // The reservation is made for result 0 and result 1 alike, so a note that waits already counts
    // against the next capacity check.
    for (std::int32_t i = 0; i < event.requestCount; ++i)
    {
        auto& request = event.requests[static_cast<std::size_t> (i)];
        if (request.patch != nullptr)
            request.patch->getVectorLists().reservedVoices += request.recordCount;
        vectorsReserved += request.vectorsNeeded;
    }
    if (streaming != nullptr)
        streaming->getVoicesReserved().fetch_add (buffers, std::memory_order_relaxed);
    voicesStarting += cycles;
    publishVoiceCosts();

    const bool buffersReleasing = streaming != nullptr && streaming->getVoicesReleasing().load (std::memory_order_relaxed) > 0;
    // The note also waits when it stole nothing itself, as long as an earlier steal is still
    // emptying a vector or giving buffers back.
    return vectorsBeingStolen != 0 || stole || buffersReleasing ? 1 : 0;
}

void VoicePool::stealByScore (StealRequest& request)
{
    if (voiceUsage.isEmpty (inUseList))
        return;

    if (services.heldPerformances != nullptr)
    {
        std::lock_guard<std::recursive_mutex> lock (resourceAccountingMutex());
        const auto reclaimed = services.heldPerformances->reclaimVoicesFromFadingPerformances (request);
        request.cyclesShort = std::max (0, request.cyclesShort - reclaimed[1]);
        if (request.isSatisfied())
            return;
    }

    const auto requestedNote = static_cast<std::int32_t> (request.message.getByte (1));
    // A fixed array on the stack keeps the pass free of allocation. Clusters beyond its size are
    // not looked at in that pass.
    std::array<Candidate, maxCandidates> candidates;
    // All four passes run over clusters without stealing priority before the first one with
    // priority is touched. A key-held cluster without priority therefore goes before a cut one
    // that has it.
    for (const bool protectedGroup : { false, true })
        for (std::int32_t pass = 1; pass <= 4; ++pass)
        {
            // Candidates are gathered anew in each pass, because the steals of the pass before
            // have changed the in-use list.
            std::size_t count = 0;
            for (auto* cluster = clusterUsage.first (inUseList); cluster != nullptr && count < candidates.size(); cluster = clusterUsage.next (*cluster))
            {
                if (hasStealingPriority (*cluster) != protectedGroup)
                    continue;
                const auto kind = kindInPass (*cluster, pass);
                if (kind < 0)
                    continue;
                candidates[count] = { cluster->computeStealScore (kind, request.allocator, requestedNote), cluster->startStamp, count, cluster };
                ++count;
            }
            // Lowest score goes first, then the older stamp, then list position. Scores 0.2, 0.2
            // and 0.1 with stamps 50, 40 and 90 are stolen in the order 90, 40, 50. The position
            // is needed because std::sort doesn't keep equal entries in order.
            std::sort (candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t> (count), [] (const Candidate& a, const Candidate& b) {
                if (a.score != b.score)
                    return a.score < b.score;
                if (a.stamp != b.stamp)
                    return isOlder (a.stamp, b.stamp);
                return a.order < b.order;
            });

            for (std::size_t i = 0; i < count; ++i)
            {
                auto& cluster = *candidates[i].cluster;
                // The candidates are a snapshot, and stealing calls into the timbres, so a cluster
                // may have left the in-use list since it was gathered.
                if (! clusterUsage.isIn (cluster, inUseList))
                    continue;
                stealCluster (request, cluster);
                if (request.isSatisfied())
                    return;
            }
        }
}

std::int32_t VoicePool::stealForCycles (std::int32_t cycles)
{
    StealRequest request;
    request.cyclesShort = cycles;
    stealByScore (request);
    return request.stolenCount;
}

std::int32_t VoicePool::stealOldest (std::int32_t cycles)
{
    if (voiceUsage.isEmpty (inUseList))
        return 0;

    StealRequest request;
    // Allows a quarter of the voices in use but at least 12: 100 voices give 25, while 40 give 10,
    // raised to 12.
    request.maxVoices = std::max (12, voiceUsage.size (inUseList) / 4);
    request.vectorsShort = services.loadBalancer != nullptr ? services.loadBalancer->countThreadsAtMostVectors() : 0;
    request.cyclesShort = cycles;

    if (services.heldPerformances != nullptr)
    {
        std::lock_guard<std::recursive_mutex> lock (resourceAccountingMutex());
        const auto reclaimed = services.heldPerformances->reclaimAllVoices (request);
        if (reclaimed[2] != 0 || request.noteTaken)
            return request.stolenCount;
    }

    while (! request.isSatisfied())
    {
        auto* oldest = clusterUsage.first (inUseList);
        if (oldest == nullptr)
            break;
        stealCluster (request, *oldest);
        // A cluster that is still in use was not stolen and would come up first again, so going on
        // would loop forever.
        if (clusterUsage.isIn (*oldest, inUseList))
            break;
    }
    return request.stolenCount;
}

void VoicePool::stealCluster (StealRequest& request, VoiceCluster& cluster)
{
    if (! clusterUsage.isIn (cluster, inUseList))
        return;

    auto* timbre = cluster.allocator;
    // Only the timbre that asks may reuse its own cluster. The cluster then stays in use and loses
    // no voice, and noteTaken makes checkCapacity return 2.
    if (request.reuseAllowed && timbre != nullptr && timbre == request.allocator && timbre->reuseForSteal (cluster, request.message))
    {
        request.noteTaken = true;
        return;
    }

    // completeEndings ends only clusters stamped earlier than the current stamp, so this one stays
    // on the ending list at least until the counter moves on.
    cluster.releaseStamp = services.getStamp();
    // Must come before the voices are stolen: freeing voices that never started can free the
    // cluster, and a later move would pull it back onto the ending list.
    clusterUsage.moveTo (cluster, endingList);
    for (auto* voice = cluster.getFirstVoice(); voice != nullptr;)
    {
        // The next voice is read first, because stealVoice may free this one and with it its place
        // in the cluster.
        auto* next = VoiceCluster::getNextVoice (*voice);
        stealVoice (request, *voice);
        voice = next;
    }
    // A cluster whose voices had not started is free already.
    if (timbre != nullptr && clusterUsage.isIn (cluster, endingList))
        timbre->onClusterStolen (cluster);
}

void VoicePool::stealVoice (StealRequest& request, Voice& voice)
{
    if (! voiceUsage.isIn (voice, inUseList))
        return;

    ++request.stolenCount;
    // Record, patch and costs are read before the voice is let go, since freeing it hands the
    // record back for reuse. A voice without a record counts as no buffers and no cycles.
    const auto* record = voice.getStartInfo();
    auto* patch = voice.getVoiceVector().getOwner();
    const auto buffers = record != nullptr ? record->streamingBuffers : 0;
    const auto cost = record != nullptr ? record->cycleCost : 0;

    request.buffersShort = std::max (0, request.buffersShort - buffers);
    if (services.streaming != nullptr)
        services.streaming->getVoicesReleasing().fetch_add (buffers, std::memory_order_relaxed);
    // The shortage shrinks at once although the voice may still be fading. The same cost goes into
    // voicesReleasing, which checkCapacity subtracts, so it isn't asked for again meanwhile.
    request.cyclesShort = std::max (0, request.cyclesShort - cost);
    voicesReleasing += cost;

    if (patch != nullptr)
    {
        auto& lists = patch->getVectorLists();
        ++lists.voicesBeingStolen;
        if (lists.getFreeLaneFigure() == 0)
        {
            // A whole vector is being emptied.
            const auto vectorCost = getVectorCost (*patch);
            // The vector's own cost is credited on top of the voice's. With 500 cycles short, a
            // voice of 300 and a vector of 120 leave 80, and voicesReleasing grows by 420 in
            // total.
            request.cyclesShort = std::max (0, request.cyclesShort - vectorCost);
            request.vectorsShort = std::max (0, request.vectorsShort - 1);
            ++vectorsBeingStolen;
            voicesReleasing += vectorCost;
        }
    }

    // A started voice fades out on the ending list and is freed later. One that has not started
    // has nothing to fade and is freed at once.
    if (voice.hasStarted())
    {
        auto* timbre = voice.getCluster() != nullptr ? voice.getCluster()->allocator : nullptr;
        voiceUsage.moveTo (voice, endingList);
        voice.steal();
        ++voicesStolen;
        if (timbre != nullptr)
            timbre->onVoiceStolen (voice);
        publishVoiceCosts();
    }
    else
        freeVoice (voice, true);
}
} // namespace Corvane
