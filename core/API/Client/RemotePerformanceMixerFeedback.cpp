/*
 * Relays the instrument's mixer feedback to registered listeners. A matching message replaces the
 * stored ids, then the listeners are called with the mutex released, so a callback may add or
 * remove listeners itself. The depth counter makes a removal during delivery blank the entry
 * instead of shifting the vector under the running loop.
 */
#include "API/Client/RemotePerformanceMixerFeedback.h"

#include "API/Client/Client.h"
#include "API/Message/ServerMessages.pb.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::int64_t feedbackObjectId = 1;
}

RemotePerformanceMixerFeedback::RemotePerformanceMixerFeedback (Client& c)
    : client (c)
{
    client.addServerMessageListener (feedbackObjectId, this);
}

RemotePerformanceMixerFeedback::~RemotePerformanceMixerFeedback()
{
    client.removeServerMessageListener (feedbackObjectId, this);
}

void RemotePerformanceMixerFeedback::addListener (Listener* listener)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void RemotePerformanceMixerFeedback::removeListener (Listener* listener)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto found = std::find (listeners.begin(), listeners.end(), listener);

    if (found == listeners.end())
        return;

    if (depth == 0)
    {
        listeners.erase (found);
    }
    else
    {
        *found = nullptr;
        needsCompaction = true;
    }
}

std::size_t RemotePerformanceMixerFeedback::getNumListenerEntries() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return listeners.size();
}

void RemotePerformanceMixerFeedback::handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message)
{
    if (message.server_message_type_case() != ZubiProtocolMessage::ServerPublishMessage::kPerformanceMixerFeedback)
        return;

    const auto& ids = message.performance_mixer_feedback().feedback_object_id();
    feedbackObjectIds.assign (ids.begin(), ids.end());

    std::unique_lock<std::mutex> lock (mutex);
    ++depth;

    // The size is read again on each round, so a listener added by a callback is reached in this
    // delivery too. With A, B and C registered, if A removes B, the loop finds A, null, C and
    // calls A and C.
    for (std::size_t i = 0; i < listeners.size(); ++i)
    {
        if (auto* listener = listeners[i])
        {
            lock.unlock();
            listener->performanceMixerFeedbackChanged (feedbackObjectIds);
            lock.lock();
        }
    }

    // Compaction waits for the outermost delivery, because an enclosing one would still be
    // indexing the vector.
    if (--depth == 0 && needsCompaction)
    {
        listeners.erase (std::remove (listeners.begin(), listeners.end(), nullptr), listeners.end());
        needsCompaction = false;
    }
}
} // namespace Corvane
