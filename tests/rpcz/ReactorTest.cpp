/*
 * Runs the reactor's loop against timers, sockets and a context that is shut down, then checks the
 * one-shot event and the frame helpers. The reactor tests register closures first and then call
 * loop(), which blocks the test thread until a closure asks it to quit or the context ends; its
 * return value tells the two apart, 0 or -1. Sockets are joined over inproc inside one context, so
 * no network is involved. Contexts are declared before the sockets and reactors that use them, and
 * so are destroyed after them.
 */
#include "RpczTestSupport.h"

#include "rpcz/clock.h"
#include "rpcz/closure.h"
#include "rpcz/frames.h"
#include "rpcz/message_iterator.h"
#include "rpcz/reactor.h"
#include "rpcz/sync_event.h"

#include <gtest/gtest.h>

using namespace RpczTesting;
using namespace std::chrono_literals;

TEST (Reactor, TimedClosuresRunOnceInDueOrderThenTheLoopEnds)
{
    rpcz::reactor reactor;
    std::vector<std::string> ran;
    const std::int64_t start = rpcz::clock::now_ms();
    // The due times are added out of order (50, 10, 50, 20, 60 ms), so the order in the result
    // comes from the due time. The two closures due at 50 ms run in the order they were added.
    reactor.run_closure_at (start + 50, rpcz::new_callback ([&] { ran.push_back ("b1"); }));
    reactor.run_closure_at (start + 10, rpcz::new_callback ([&] { ran.push_back ("a"); }));
    reactor.run_closure_at (start + 50, rpcz::new_callback ([&] { ran.push_back ("b2"); }));
    auto cancelled = reactor.run_closure_at (start + 20, rpcz::new_callback ([&] { ran.push_back ("cancelled"); }));
    // Its due time lies between "a" and "b1", so the loop passes that moment and would have
    // recorded it had the cancel not worked.
    reactor.cancel_closure (cancelled);
    std::int64_t quitAt = 0;
    // Due after the closures that must run, so quitting here cuts none of them off. Without it the
    // loop would go on waiting for the closure an hour away.
    reactor.run_closure_at (start + 60, rpcz::new_callback ([&] {
        quitAt = rpcz::clock::now_ms();
        reactor.set_should_quit();
    }));
    // Never due: deleted unrun with the reactor.
    reactor.run_closure_at (start + 3600000, rpcz::new_callback ([&] { ran.push_back ("never"); }));

    EXPECT_EQ (reactor.loop(), 0);
    EXPECT_EQ (ran, (std::vector<std::string> { "a", "b1", "b2" }));
    EXPECT_GE (quitAt - start, 60);
}

TEST (Reactor, SocketClosureRunsWhenReadableAndCanEndTheLoop)
{
    zmq::context_t context (1);
    rpcz::reactor reactor;
    // Made with new and not deleted in the test: add_socket hands it to the reactor, which is
    // destroyed before the context.
    auto* receiver = new zmq::socket_t (context, zmq::socket_type::pair);
    receiver->bind ("inproc://reactor-test");
    zmq::socket_t sender (context, zmq::socket_type::pair);
    sender.connect ("inproc://reactor-test");

    std::vector<std::string> received;
    // A permanent callback, because it has to run twice. It reads one message per run and quits on
    // the second.
    reactor.add_socket (receiver, rpcz::new_permanent_callback ([&] {
        zmq::message_t frame;
        (void) receiver->recv (frame);
        received.push_back (frame.to_string());
        if (received.size() == 2)
            reactor.set_should_quit();
    }));
    // Sends from another thread because loop() blocks this one. The sender passes to this thread
    // alone until the join, as a ZeroMQ socket must not be used by two threads at once.
    std::thread feeder ([&] {
        std::this_thread::sleep_for (20ms);
        sendFrames (sender, { "one" });
        sendFrames (sender, { "two" });
    });
    EXPECT_EQ (reactor.loop(), 0);
    feeder.join();
    EXPECT_EQ (received, (std::vector<std::string> { "one", "two" }));
}

TEST (Reactor, TerminatedContextEndsTheLoopWithMinusOne)
{
    zmq::context_t context (1);
    int result = 0;
    {
        rpcz::reactor reactor;
        auto* socket = new zmq::socket_t (context, zmq::socket_type::pair);
        socket->bind ("inproc://reactor-term");
        // No message is sent to this socket, so only the shutdown can end the loop.
        reactor.add_socket (socket, rpcz::new_permanent_callback ([] {}));
        std::thread stopper ([&] {
            std::this_thread::sleep_for (30ms);
            // Shutdown makes blocked calls on the context's sockets fail but does not wait for the
            // sockets to close. Closing the context here would block until the reactor let go of
            // its socket.
            context.shutdown();
        });
        result = reactor.loop();
        stopper.join();
    }
    EXPECT_EQ (result, -1);
}

TEST (SyncEvent, ReleasesEveryWaiterAndStaysSignalled)
{
    rpcz::sync_event event;
    std::atomic<int> released { 0 };
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back ([&] { event.wait(); ++released; });
    std::this_thread::sleep_for (20ms);
    // None may have passed before the signal; this also catches an event that starts out
    // signalled.
    EXPECT_EQ (released, 0);
    event.signal();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ (released, 3);
    // The event stays set after releasing its waiters. If it reset itself, this call would hang.
    event.wait();
}

TEST (Frames, IteratorLeavesTheSocketAtTheNextMessageAndObjectsAreFreedWhenDropped)
{
    zmq::context_t context (1);
    zmq::socket_t receiver (context, zmq::socket_type::pair);
    receiver.bind ("inproc://frames-test");
    zmq::socket_t sender (context, zmq::socket_type::pair);
    sender.connect ("inproc://frames-test");

    sendFrames (sender, { "a", "b", "c", "d" });
    sendFrames (sender, { "next" });
    {
        // Only "a" is read. The iterator goes out of scope with "b", "c" and "d" unread, and the
        // next one must still begin at "next".
        rpcz::message_iterator iter (receiver);
        EXPECT_EQ (rpcz::message_to_string (iter.next()), "a");
        EXPECT_TRUE (iter.has_more());
    }
    // A single frame forwarded carries the caller's flags alone: SNDMORE joins it to the next send.
    std::vector<zmq::message_t> one;
    one.push_back (rpcz::string_to_message ("joined"));
    rpcz::forward_messages (sender, one, ZMQ_SNDMORE);
    // Completes the message begun by the forward above: the receiver gets two frames, "joined" and
    // 42.
    rpcz::send_uint64 (sender, 42);

    {
        rpcz::message_iterator iter (receiver);
        EXPECT_EQ (rpcz::message_to_string (iter.next()), "next");
        EXPECT_FALSE (iter.has_more());
    }
    {
        rpcz::message_iterator iter (receiver);
        EXPECT_EQ (rpcz::message_to_string (iter.next()), "joined");
        ASSERT_TRUE (iter.has_more());
        EXPECT_EQ (rpcz::read_value<std::uint64_t> (iter.next()), 42u);
    }

    // An object frame travels without copy and is destroyed with the frame when nobody takes it.
    auto token = std::make_shared<int> (7);
    rpcz::send_object (sender, token);
    // One reference is held by the test and one by the frame under way.
    EXPECT_EQ (token.use_count(), 2);
    {
        rpcz::message_iterator iter (receiver);
        // The pointer taken out is a temporary that dies with this statement, which brings the
        // count back to 1.
        EXPECT_EQ (*rpcz::take_object<std::shared_ptr<int>> (iter.next()), 7);
    }
    EXPECT_EQ (token.use_count(), 1);
    rpcz::send_object (sender, token);
    // The second object is never received. Both sockets must be closed first, since closing the
    // context waits for them; after that the queued frame is gone and its reference with it.
    receiver.close();
    sender.close();
    context.close();
    EXPECT_EQ (token.use_count(), 1);
}
