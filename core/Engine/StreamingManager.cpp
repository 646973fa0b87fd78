#include "Engine/StreamingManager.h"

#include "SampleBank/SampleDataSourceBase.h"

#include <algorithm>

namespace Corvane
{
StreamingManager::StreamingManager (std::int32_t maximum)
    : Thread ("Streaming"),
      maxBuffers (std::max (maximum, 0)),
      // One spare beyond the maximum, so that a buffer still being released never starves a request.
      numBuffers (maxBuffers > 0 ? maxBuffers + 1 : 0),
      buffers (numBuffers > 0 ? std::make_unique<StreamingBuffer[]> (static_cast<std::size_t> (numBuffers)) : nullptr)
{
}

StreamingManager::~StreamingManager() { stopStreaming(); }

std::int32_t StreamingManager::numberBuffers()
{
    for (std::int32_t i = 0; i < numBuffers; ++i)
        getBuffer (i).setIndex (i);
    return numBuffers;
}

void StreamingManager::startStreaming() { startThread (threadPriority); }

void StreamingManager::stopStreaming()
{
    signalThreadShouldExit();
    wakeEvent.set();
    stopThread (stopTimeoutMs);
}

void StreamingManager::run()
{
    while (! threadShouldExit())
    {
        if (! serviceOneBuffer())
            wakeEvent.wait();
    }
}

StreamingBuffer* StreamingManager::requestBuffer (const SampleDataSourceBase& source, std::int32_t startFrame, std::int32_t endFrame,
                                                  bool looping, std::int32_t loopStartFrame, bool flag)
{
    const auto descriptor = source.getPcmFileDescriptor();
    if (descriptor == -1)
        return nullptr;

    for (std::int32_t i = 0; i < numBuffers; ++i)
    {
        auto& buffer = getBuffer (i);
        auto expected = std::int32_t (StreamingBuffer::free);
        // Held as "being filled" while it is set up: the streaming thread only takes buffers in
        // use, and another request skips it.
        if (buffer.getState().compare_exchange_strong (expected, StreamingBuffer::beingFilled))
        {
            buffer.setUp (source, descriptor, startFrame, endFrame, looping, loopStartFrame, flag);
            activeCount.fetch_add (1);
            buffer.getState().store (StreamingBuffer::inUse);
            newRequests.store (1);
            return &buffer;
        }
    }
    return nullptr;
}

void StreamingManager::releaseBuffer (StreamingBuffer& buffer)
{
    // Retried until one of the two changes lands: the streaming thread may take the buffer for a
    // fill between a look at the state and the change, and a lost release would keep it forever.
    auto& state = buffer.getState();
    auto current = state.load();
    for (;;)
    {
        if (current == StreamingBuffer::beingFilled)
        {
            if (state.compare_exchange_weak (current, StreamingBuffer::releasedWhileFilled))
                break;
        }
        else if (current == StreamingBuffer::inUse)
        {
            if (state.compare_exchange_weak (current, StreamingBuffer::free))
            {
                activeCount.fetch_sub (1);
                break;
            }
        }
        else
            break;
    }
    newRequests.store (1);
}

void StreamingManager::forceFree (StreamingBuffer& buffer)
{
    // A buffer that is free already was counted out before; counting it out again would
    // leave the active count below the buffers in use.
    if (buffer.getState().exchange (StreamingBuffer::free) != StreamingBuffer::free)
        activeCount.fetch_sub (1);
}

std::int32_t StreamingManager::consume (StreamingBuffer& buffer, std::int32_t bytes)
{
    const auto taken = buffer.consume (bytes);
    newRequests.store (1);
    return taken;
}

StreamingBuffer* StreamingManager::chooseBufferToFill() noexcept
{
    StreamingBuffer* emptiest = nullptr;
    for (std::int32_t i = 0; i < numBuffers; ++i)
    {
        auto& buffer = getBuffer (i);
        if (buffer.getState().load() != StreamingBuffer::inUse || ! buffer.hasWork())
            continue;
        const auto fill = buffer.getFill();
        if (fill == 0)
            return &buffer;
        if (emptiest == nullptr || fill < emptiest->getFill())
            emptiest = &buffer;
    }
    return emptiest;
}

bool StreamingManager::serviceOneBuffer()
{
    if (activeCount.load() <= 0)
        return false;
    auto* buffer = chooseBufferToFill();
    if (buffer == nullptr || ! buffer->needsFill())
        return false;

    // Only a buffer this thread holds is read further: the voice side may set it up anew until then.
    auto expected = std::int32_t (StreamingBuffer::inUse);
    if (! buffer->getState().compare_exchange_strong (expected, StreamingBuffer::beingFilled))
        return true;

    const bool filled = fillAndNotify (*buffer);

    expected = StreamingBuffer::beingFilled;
    if (! buffer->getState().compare_exchange_strong (expected, StreamingBuffer::inUse))
    {
        // The voice let go of it during the read: freeing it is ours.
        freeAfterFill (*buffer);
        return true;
    }
    if (! filled)
        return true;
    return buffer->hasWork() || activeCount.load() > 1;
}

bool StreamingManager::fillAndNotify (StreamingBuffer& buffer)
{
    if (buffer.getFileDescriptor() == -1)
        return false;
    const auto bytes = buffer.fill();
    notifyBytesRead (std::max (bytes, 0));
    return bytes >= 0;
}

void StreamingManager::freeAfterFill (StreamingBuffer& buffer) noexcept
{
    buffer.getState().store (StreamingBuffer::free);
    activeCount.fetch_sub (1);
}

void StreamingManager::notifyBytesRead (std::int32_t bytes)
{
    const std::lock_guard<std::mutex> lock (listenerLock);
    for (auto* listener : listeners)
        listener->bytesRead (bytes);
}

void StreamingManager::wakeIfRequested()
{
    if (takeNewRequests())
        wake();
}

void StreamingManager::wake() { wakeEvent.set(); }

std::int32_t StreamingManager::getAvailableBufferCount() const noexcept
{
    return maxBuffers + voicesReleasing.load() - voicesReserved.load() - voicesInUse.load();
}

void StreamingManager::addListener (Listener* listener)
{
    const std::lock_guard<std::mutex> lock (listenerLock);
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void StreamingManager::removeListener (Listener* listener)
{
    const std::lock_guard<std::mutex> lock (listenerLock);
    if (auto found = std::find (listeners.begin(), listeners.end(), listener); found != listeners.end())
        listeners.erase (found);
}

void StreamingManager::forEachListener (const std::function<void (Listener&)>& function)
{
    const std::lock_guard<std::mutex> lock (listenerLock);
    for (auto* listener : listeners)
        function (*listener);
}
} // namespace Corvane
