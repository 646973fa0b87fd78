// The one ZeroMQ context of the process.
#include "API/ZeroMQ/ZmqContext.h"
#include "Thread/DeletedAtShutdown.h"

#include <gtest/gtest.h>
#include <zmq.hpp>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace CorvaneClientTest
{
using Corvane::API::ZmqContext;

TEST (ZmqContext, EveryCallerGetsTheSameContext)
{
    std::vector<zmq::context_t*> seen (8, nullptr);
    std::vector<std::thread> callers;

    for (auto& slot : seen)
        callers.emplace_back ([&slot] { slot = &ZmqContext::get(); });

    for (auto& caller : callers)
        caller.join();

    EXPECT_EQ (std::set<zmq::context_t*> (seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ (seen.front(), &ZmqContext::get());
    EXPECT_EQ (zmq_ctx_get (ZmqContext::get().handle(), ZMQ_IO_THREADS), 1);
    EXPECT_EQ (zmq_ctx_get (ZmqContext::get().handle(), ZMQ_MAX_SOCKETS), 1023);
}

TEST (ZmqContextDeathTest, AfterShutdownANewContextIsMade)
{
    // The shut-down pass deletes every singleton of the process: run it in a process of its own.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            {
                zmq::socket_t socket (ZmqContext::get(), zmq::socket_type::pair);
            }
            Corvane::DeletedAtShutdown::deleteAll();

            // A terminated context would refuse new sockets.
            auto& context = ZmqContext::get();
            zmq::socket_t socket (context, zmq::socket_type::pair);
            socket.bind ("inproc://after-shutdown");
            const bool configured = zmq_ctx_get (context.handle(), ZMQ_MAX_SOCKETS) == 1023;
            socket.close();
            std::_Exit (configured ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}
} // namespace CorvaneClientTest
