#include "Engine/StreamingManager.h"

#include "SampleBank/SampleDataSourceBase.h"

#include <algorithm>

namespace Corvane
{
StreamingManager::StreamingManager (std::int32_t maximum) : maxBuffers (std::max (maximum, 0))
{
    // One spare beyond the maximum, so that a buffer still being released never starves a request.
    const auto count = maxBuffers > 0 ? maxBuffers + 1 : 0;
    buffers.reserve (static_cast<std::size_t> (count));
    for (std::int32_t i = 0; i < count; ++i)
        buffers.push_back (std::make_unique<StreamingBuffer>());
}

StreamingManager::~StreamingManager() = default;

std::int32_t StreamingManager::numberBuffers()
{
    for (std::int32_t i = 0; i < getNumBuffers(); ++i)
        getBuffer (i).setIndex (i);
    return getNumBuffers();
}

StreamingBuffer* StreamingManager::requestBuffer (const SampleDataSourceBase& source, std::int32_t startFrame, std::int32_t endFrame,
                                                  bool looping, std::int32_t loopStartFrame, bool flag)
{
    const auto descriptor = source.getPcmFileDescriptor();
    if (descriptor == -1)
        return nullptr;

    for (auto& buffer : buffers)
    {
        auto expected = std::int32_t (StreamingBuffer::free);
        // Claimed first, so that two requests never set up the same buffer.
        if (buffer->getState().compare_exchange_strong (expected, StreamingBuffer::inUse))
        {
            buffer->setUp (source, descriptor, startFrame, endFrame, looping, loopStartFrame, flag);
            activeCount.fetch_add (1);
            newRequests.store (1);
            return buffer.get();
        }
    }
    return nullptr;
}

void StreamingManager::releaseBuffer (StreamingBuffer& buffer)
{
    auto& state = buffer.getState();
    auto expected = std::int32_t (StreamingBuffer::beingFilled);
    if (! state.compare_exchange_strong (expected, StreamingBuffer::releasedWhileFilled))
    {
        expected = StreamingBuffer::inUse;
        if (state.compare_exchange_strong (expected, StreamingBuffer::free))
            activeCount.fetch_sub (1);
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
