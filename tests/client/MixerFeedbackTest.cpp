// The mixer feedback proxy hands each list of animated objects to its listeners.
#include "API/Client/RemotePerformanceMixerFeedback.h"
#include "API/Client/SonavexClient.h"
#include "API/Message/ServerMessages.pb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
using Corvane::RemotePerformanceMixerFeedback;
using Ids = std::vector<std::int64_t>;

// Keeps a copy of each delivered list in order. The list is recorded before onChange runs, so a
// listener that removes itself there still shows the delivery that triggered it.
struct RecordingListener : RemotePerformanceMixerFeedback::Listener
{
    void performanceMixerFeedbackChanged (const Ids& ids) override
    {
        received.push_back (ids);

        if (onChange)
            onChange();
    }

    std::vector<Ids> received;
    std::function<void()> onChange;
};

ZubiProtocolMessage::ServerPublishMessage feedback (std::initializer_list<std::int64_t> ids)
{
    ZubiProtocolMessage::ServerPublishMessage message;
    message.set_object_id (1);
    // The body is created even when no ids follow, so an empty list travels as feedback with zero
    // ids and not as a message without feedback.
    auto* body = message.mutable_performance_mixer_feedback();

    for (const auto id : ids)
        body->add_feedback_object_id (id);

    return message;
}
} // namespace

TEST (MixerFeedback, EveryIdListIsPassedOnAnEmptyOneToo)
{
    Corvane::Sonav8::SonavexClient client;
    RemotePerformanceMixerFeedback proxy (client);
    RecordingListener listener;
    proxy.addListener (&listener);
    // Added twice on purpose: the two deliveries below must give two recorded lists, not four.
    proxy.addListener (&listener);

    proxy.handleServerMessage (feedback ({ 12, 7, 30 }));
    proxy.handleServerMessage (feedback ({}));

    // A checkpoint for the same object id carries no feedback and must leave the record unchanged.
    ZubiProtocolMessage::ServerPublishMessage other;
    other.set_object_id (1);
    other.mutable_checkpoint()->set_checkpoint_id (3);
    proxy.handleServerMessage (other);

    EXPECT_EQ (listener.received, (std::vector<Ids> { { 12, 7, 30 }, {} }));
    proxy.removeListener (&listener);
}

// The first listener removes itself and the second in the middle of a delivery. The second must
// not be called although it was registered when the delivery began, while the third still gets its
// list.
TEST (MixerFeedback, ListenersRemovedDuringADeliveryAreNotCalledAndTheirSlotsGo)
{
    Corvane::Sonav8::SonavexClient client;
    RemotePerformanceMixerFeedback proxy (client);
    RecordingListener first, second, third;
    proxy.addListener (&first);
    proxy.addListener (&second);
    proxy.addListener (&third);

    bool removed = false;
    first.onChange = [&]
    {
        // exchange returns the old value, so the removal runs on the first call and is skipped on
        // any later one.
        if (std::exchange (removed, true))
            return;

        proxy.removeListener (&first);
        proxy.removeListener (&second);
        EXPECT_EQ (proxy.getNumListenerEntries(), 3u) << "slots stay while the delivery runs";
    };

    proxy.handleServerMessage (feedback ({ 5 }));
    EXPECT_EQ (first.received.size(), 1u);
    EXPECT_TRUE (second.received.empty());
    EXPECT_EQ (third.received, (std::vector<Ids> { { 5 } }));
    // With the delivery over, the two emptied slots are gone: three entries during it, one after.
    EXPECT_EQ (proxy.getNumListenerEntries(), 1u);

    // A second delivery reaches the remaining listener alone, so its count goes from 1 to 2.
    proxy.handleServerMessage (feedback ({ 6 }));
    EXPECT_EQ (first.received.size(), 1u);
    EXPECT_TRUE (second.received.empty());
    EXPECT_EQ (third.received.size(), 2u);
    proxy.removeListener (&third);
}
} // namespace CorvaneClientTest
