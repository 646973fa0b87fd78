#pragma once

#include "Engine/StreamingBuffer.h"
#include "Thread/Thread.h"

#include <Poco/Event.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Corvane
{
class SampleDataSourceBase;

/** The fixed set of streaming buffers that voices playing long samples from disk draw on, the
    "Streaming" thread that keeps them filled (emptiest first), and the listeners told how many
    bytes were read from disk.

    Voices request, consume and release buffers on the engine side without waiting and without
    allocating; the period thread wakes the streaming thread when something changed. */
class StreamingManager : public Thread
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

    /** The priority of the streaming thread. */
    static constexpr std::int32_t threadPriority = 7;
    /** How long `stopStreaming` waits for the thread. */
    static constexpr std::int32_t stopTimeoutMs = 5000;

    /** `maxBuffers` + 1 free buffers when `maxBuffers` is above 0, none otherwise; the thread is
        not started. */
    explicit StreamingManager (std::int32_t maxBuffers);
    /** Stops the thread. */
    ~StreamingManager() override;

    StreamingManager (const StreamingManager&) = delete;
    StreamingManager& operator= (const StreamingManager&) = delete;

    /** Gives every buffer its position as its index; answers the number of buffers. */
    std::int32_t numberBuffers();

    /** Starts the "Streaming" thread at priority 7. */
    void startStreaming();
    /** Tells the thread to stop, wakes it and waits for it up to 5000 ms. */
    void stopStreaming();
    /** The thread's loop: fills buffers until told to stop, waiting when nothing needs it. */
    void run() override;

    /** The first free buffer, set up for the request and in use; null when the source has no
        open file or no buffer is free. */
    StreamingBuffer* requestBuffer (const SampleDataSourceBase& source, std::int32_t startFrame, std::int32_t endFrame, bool looping,
                                    std::int32_t loopStartFrame, bool flag);
    /** A buffer in use becomes free; one being filled is marked so that the filling thread frees
        it after its read. */
    void releaseBuffer (StreamingBuffer& buffer);
    /** Frees the buffer whatever its state; a buffer free already stays uncounted. */
    void forceFree (StreamingBuffer& buffer);
    /** The voice played `bytes` more (at most the fill is taken); answers the bytes taken. */
    std::int32_t consume (StreamingBuffer& buffer, std::int32_t bytes);

    /** One pass of the thread's loop on the caller's thread: picks the emptiest buffer in use
        and fills it when it needs it. Answers whether more work may be pending. */
    bool serviceOneBuffer();
    /** Fills one buffer (which the caller holds) once and tells the listeners the bytes read;
        false when it has no open file or the read failed. */
    bool fillAndNotify (StreamingBuffer& buffer);

    /** Wakes the thread when a buffer was requested, released or consumed since the last look;
        the period thread calls it once a period. */
    void wakeIfRequested();
    /** Wakes the thread. */
    void wake();

    /** The buffers not free. */
    std::int32_t getActiveCount() const noexcept { return activeCount.load (std::memory_order_relaxed); }
    /** The configured maximum plus those being released, minus those reserved and in use, as
        the voice pool counts them. */
    std::int32_t getAvailableBufferCount() const noexcept;
    /** Takes and clears the mark that a buffer was requested, released or consumed since the last look. */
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
    std::int32_t getNumBuffers() const noexcept { return numBuffers; }
    /** A buffer by position. */
    StreamingBuffer& getBuffer (std::int32_t index) noexcept { return buffers[static_cast<std::size_t> (index)]; }

private:
    StreamingBuffer* chooseBufferToFill() noexcept;
    void notifyBytesRead (std::int32_t bytes);
    void freeAfterFill (StreamingBuffer& buffer) noexcept;

    const std::int32_t maxBuffers;
    const std::int32_t numBuffers;
    std::unique_ptr<StreamingBuffer[]> buffers;
    std::atomic<std::int32_t> newRequests { 0 };
    std::atomic<std::int32_t> activeCount { 0 };
    std::atomic<std::int32_t> voicesInUse { 0 };
    std::atomic<std::int32_t> voicesReserved { 0 };
    std::atomic<std::int32_t> voicesReleasing { 0 };
    Poco::Event wakeEvent { Poco::Event::EVENT_AUTORESET };
    std::mutex listenerLock;
    std::vector<Listener*> listeners;
};
} // namespace Corvane
