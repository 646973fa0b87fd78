// Mixer feedback published by the instrument's server reaches a listener registered through the
// client, over loopback TCP.
#include "ClientTestFixture.h"

#include "API/Client/RemotePerformanceMixerFeedback.h"
#include "API/Message/ServerMessages.pb.h"
#include "Performance/Performance.h"
#include "Thread/Thread.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
using Ids = std::vector<std::int64_t>;

struct ThreadRecordingListener : Corvane::RemotePerformanceMixerFeedback::Listener
{
    void performanceMixerFeedbackChanged (const Ids& ids) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        received.push_back (ids);
        threads.push_back (Corvane::Thread::getCurrentThreadId());
    }

    std::vector<Ids> copy()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    std::mutex mutex;
    std::vector<Ids> received;
    std::vector<std::uint32_t> threads;
};

ZubiProtocolMessage::ServerPublishMessage feedback (std::initializer_list<std::int64_t> ids)
{
    ZubiProtocolMessage::ServerPublishMessage message;
    message.set_object_id (1);
    auto* body = message.mutable_performance_mixer_feedback();
    for (const auto id : ids)
        body->add_feedback_object_id (id);
    return message;
}
} // namespace

TEST_F (ClientTestFixture, MixerFeedbackFromTheServerReachesAListenerRegisteredThroughTheClient)
{
    auto proxy = client->getMixerFeedback();
    ASSERT_NE (proxy, nullptr);
    ThreadRecordingListener listener;
    proxy->addListener (&listener);

    server().publish (feedback ({ 4, 2, 9 }));
    ASSERT_TRUE (eventually ([&] { return listener.copy().size() == 1; }));
    server().publish (feedback ({}));
    ASSERT_TRUE (eventually ([&] { return listener.copy().size() == 2; }));

    EXPECT_EQ (listener.copy(), (std::vector<Ids> { { 4, 2, 9 }, {} }));
    for (const auto& thread : listener.threads)
        EXPECT_EQ (thread, static_cast<std::uint32_t> (client->getThreadId())) << "feedback is delivered on the client thread";

    // After removal nothing more arrives, while the client itself still hears the server.
    proxy->removeListener (&listener);
    server().publish (feedback ({ 5 }));
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (listener.copy().size(), 2u);
}
} // namespace CorvaneClientTest

namespace CorvaneClientTest
{
TEST_F (ClientTestFixture, APerformancesRoutingRebuildPublishesItsFeedbackListToTheClient)
{
    auto proxy = client->getMixerFeedback();
    ASSERT_NE (proxy, nullptr);
    ThreadRecordingListener listener;
    proxy->addListener (&listener);

    std::unique_ptr<Corvane::Performance> performance;
    changeTree ([&] {
        performance = std::make_unique<Corvane::Performance> ("Performance", *context);
        EXPECT_TRUE (performance->flushAndPublish()) << "a new performance's routing is due";
        EXPECT_FALSE (performance->flushAndPublish());
    });
    ASSERT_TRUE (eventually ([&] { return listener.copy().size() == 1; }));
    EXPECT_EQ (listener.copy()[0], Ids {}) << "no loop: an empty list";

    changeTree ([&] { performance.reset(); });
    proxy->removeListener (&listener);
}
} // namespace CorvaneClientTest
