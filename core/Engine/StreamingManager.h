#pragma once

#include "Engine/StreamingBuffer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Corvane
{
class SampleDataSourceBase;

/** The fixed set of streaming buffers that voices playing long samples from disk draw on, and the
    listeners told how many bytes were read from disk.

    Stand-in: the "Streaming" thread that fills the buffers and the fill itself (the ring data,
    `consume`, `serviceOneBuffer`, `fillAndNotify`, `startStreaming`, `stopStreaming`) come with
    the sample-streaming issue; this holds the buffers' admission, so that "Streaming Buffer
    Count" reads the buffers in use. */
class StreamingManager
{
public:
    /** Told of every read from disk. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** `count` bytes were read. */
        virtual void bytesRead (std::int32_t count) = 0;
    };

    /** `maxBuffers` + 1 free buffers when `maxBuffers` is above 0, none otherwise. */
    explicit StreamingManager (std::int32_t maxBuffers);
    ~StreamingManager();

    StreamingManager (const StreamingManager&) = delete;
    StreamingManager& operator= (const StreamingManager&) = delete;

    /** Gives every buffer its position as its index; answers the number of buffers. */
    std::int32_t numberBuffers();

    /** The first free buffer, set up for the request and in use; null when the source has no
        open file or no buffer is free. */
    StreamingBuffer* requestBuffer (const SampleDataSourceBase& source, std::int32_t startFrame, std::int32_t endFrame, bool looping,
                                    std::int32_t loopStartFrame, bool flag);
    /** A buffer in use becomes free; one being filled is marked so that the filling thread frees
        it after its read. */
    void releaseBuffer (StreamingBuffer& buffer);
    /** Frees the buffer whatever its state; a buffer free already stays uncounted. */
    void forceFree (StreamingBuffer& buffer);

    /** The buffers not free. */
    std::int32_t getActiveCount() const noexcept { return activeCount.load (std::memory_order_relaxed); }
    /** The configured maximum plus those being released, minus those reserved and in use, as
        the voice pool counts them. */
    std::int32_t getAvailableBufferCount() const noexcept;
    /** Takes and clears the mark that a buffer was requested or released since the last look. */
    bool takeNewRequests() noexcept { return newRequests.exchange (0) != 0; }

    /** The voice pool's count of streaming voices in use. */
    std::atomic<std::int32_t>& getVoicesInUse() noexcept { return voicesInUse; }
    /** The voice pool's count of reserved streaming voices. */
    std::atomic<std::int32_t>& getVoicesReserved() noexcept { return voicesReserved; }
    /** The voice pool's count of streaming voices being released. */
    std::atomic<std::int32_t>& getVoicesReleasing() noexcept { return voicesReleasing; }

    /** Adds a listener unless present. */
    void addListener (Listener* listener);
    /** Removes the first equal entry. */
    void removeListener (Listener* listener);
    /** Calls `function` for every listener under the listener mutex. */
    void forEachListener (const std::function<void (Listener&)>& function);

    /** The number of buffers (the maximum + 1, or 0). */
    std::int32_t getNumBuffers() const noexcept { return static_cast<std::int32_t> (buffers.size()); }
    /** A buffer by position. */
    StreamingBuffer& getBuffer (std::int32_t index) noexcept { return *buffers[static_cast<std::size_t> (index)]; }

private:
    const std::int32_t maxBuffers;
    std::vector<std::unique_ptr<StreamingBuffer>> buffers;
    std::atomic<std::int32_t> newRequests { 0 };
    std::atomic<std::int32_t> activeCount { 0 };
    std::atomic<std::int32_t> voicesInUse { 0 };
    std::atomic<std::int32_t> voicesReserved { 0 };
    std::atomic<std::int32_t> voicesReleasing { 0 };
    std::mutex listenerLock;
    std::vector<Listener*> listeners;
};
} // namespace Corvane
