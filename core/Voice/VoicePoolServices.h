#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
class HvtManager;
class LoadBalancer;
class StreamingManager;
class SystemCost;
class VoiceStartInfoPool;

/** What the voice pool, its vectors, voices and clusters use of the system root: the stamp
    counter, the cost ledger, the synthesis threads' balancer, the streaming manager's buffer
    counts, the start-record pool and the sound-transition manager. Any of them may be null in a
    pool built for a test; the pool then skips that part of its books. */
struct VoicePoolServices
{
    /** The stamp counter that orders voice starts and note events; null: always 0. */
    const std::atomic<std::int32_t>* stampCounter = nullptr;
    /** The cost ledger whose voice figures the pool keeps. */
    SystemCost* ledger = nullptr;
    /** Spreads the voice vectors over the synthesis threads. */
    LoadBalancer* loadBalancer = nullptr;
    /** The streaming buffers the voices use. */
    StreamingManager* streaming = nullptr;
    /** Recycles the start records of freed voices. */
    VoiceStartInfoPool* startInfoPool = nullptr;
    /** Reclaims voices of held previous performances when stealing. */
    HvtManager* heldPerformances = nullptr;

    /** The current stamp. */
    std::int32_t getStamp() const noexcept { return stampCounter != nullptr ? stampCounter->load (std::memory_order_relaxed) : 0; }
};
} // namespace Corvane
