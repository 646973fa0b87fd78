#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace Corvane
{
class ProductContext;
class ServerObject;

/** One queued automation value; a server object points at its newest pending entry. */
struct AutomationValueEntry
{
    /** The target object; cleared when the value is superseded or the object dies. */
    std::atomic<ServerObject*> object { nullptr };
    /** The value to apply. */
    std::atomic<std::int32_t> value { 0 };
};

/** Moves engine parameters towards new values over the following control ticks with a one-pole
    low-pass, so that the sound does not jump. Values stored while smoothing are not announced;
    listeners hear of a new target at once and of the end once, through the edit transaction
    FIFO. All smoothing state is used on the engine thread only. */
class ParameterSmoother
{
public:
    /** The number of smoothings that can run at once. */
    static constexpr int numSlots = 64;
    /** The capacity of the automation value queue. */
    static constexpr int automationQueueSize = 512;

    /** A smoother with every slot free, for this product context. */
    explicit ParameterSmoother (ProductContext& context);

    /** Discards queued automation values, clearing the objects' pending pointers when their mutex is free. */
    virtual ~ParameterSmoother();

    ParameterSmoother (const ParameterSmoother&) = delete;
    ParameterSmoother& operator= (const ParameterSmoother&) = delete;

    /** Starts (or retargets) the smoothing of an object towards `target`; answers the slot used.
        A 65th smoothing completes the newest running one at once and takes over its slot. */
    std::int32_t startSmoothing (ServerObject* object, std::int32_t target, std::int32_t changeType);

    /** One control tick: applies queued automation values, then moves every smoothing one step. */
    void process();

    /** Ends the smoothings of every parameter at or below `below` (all when null), storing their
        targets and sending one batched notification when `applyFinal`. */
    void finishSmoothing (const ServerObject* below, bool applyFinal);

    /** Hands an automation value of a live object to the next tick; any thread. Dropped when the
        object is busy or the queue is full. */
    void queueAutomationValue (ServerObject* object, std::int32_t value);

    /** Stores a smoothed value (no notification); true, with a deferred notification, when it is
        the slot's target. */
    bool applySmoothedValue (std::int32_t slot, std::int32_t value);

    /** The number of running smoothings; read by other threads to skip flushing. */
    std::int32_t getNumActiveSmoothings() const noexcept { return activeCount.load(); }

    /** True while a smoothing runs or an automation value waits for the next tick: the engine
        has work in the coming ticks. */
    bool isBusy() const noexcept { return activeCount.load() > 0 || automationCount.load() > 0; }

private:
    struct Slot
    {
        float target = 0.0f;
        float coefficient = 1.0f;
        double current = 0.0;
        float range = 1.0f;
    };

    struct Record
    {
        ServerObject* object = nullptr;
        std::int32_t changeType = 2;
    };

    void endSlot (std::size_t activePosition);
    void pushValueChanged (ServerObject* object, std::int32_t changeType);

    std::array<Slot, numSlots> slots;
    std::array<Record, numSlots> records;
    std::vector<std::int32_t> active;
    std::vector<std::int32_t> free;
    std::atomic<std::int32_t> activeCount { 0 };
    ProductContext& context;

    std::array<AutomationValueEntry, automationQueueSize> automationEntries;
    std::array<std::atomic<std::uint8_t>, automationQueueSize> automationFilled {};
    std::atomic<std::int32_t> automationCount { 0 };
    std::atomic<std::int32_t> automationWriteIndex { 0 };
    std::int32_t automationReadIndex = 0;
};
} // namespace Corvane
