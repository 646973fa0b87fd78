#pragma once

#include "API/Client/ServerMessageListener.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Corvane
{
class Client;

/** Receives the instrument's mixer feedback notifications (object id 1) and passes the list of
    object ids the mixer view animates to its listeners, on the client thread. Lives from a
    connection's start to its end. */
class RemotePerformanceMixerFeedback : public ServerMessageListener
{
public:
    /** Hears a new list of feedback object ids. */
    class Listener
    {
    public:
        /** Destroys the listener; it must have been removed first. */
        virtual ~Listener() = default;
        /** The ids of the last notification, valid for the call. */
        virtual void performanceMixerFeedbackChanged (const std::vector<std::int64_t>& feedbackObjectIds) = 0;
    };

    /** Registers for object id 1 with the client. */
    explicit RemotePerformanceMixerFeedback (Client& client);
    /** Leaves the client's registry. */
    ~RemotePerformanceMixerFeedback() override;

    /** Adds a listener unless it is present. */
    void addListener (Listener* listener);
    /** Removes a listener; one removed during a delivery is not called afterwards. */
    void removeListener (Listener* listener);

    /** The number of listener entries, counting those removed during a delivery under way. */
    std::size_t getNumListenerEntries() const;

    /** Stores the ids of a feedback notification and tells the listeners. */
    void handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message) override;

private:
    Client& client;
    mutable std::mutex mutex;
    std::vector<Listener*> listeners;
    std::int32_t depth = 0;
    bool needsCompaction = false;
    std::vector<std::int64_t> feedbackObjectIds;
};
} // namespace Corvane
