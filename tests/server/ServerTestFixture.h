#pragma once

// An object server on a free loopback port with a small tree, a plain client built on the RPC
// layer (admitted with Add on its channel) and a subscriber to the server's notifications.

#include "API/Message/ServerMessages.pb.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "System/Context.h"
#include "Server/Server.h"
#include "WaitFor.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"
#include "rpcz/rpc_error.h"

#include <gtest/gtest.h>
#include <zmq.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace CorvaneServerTest
{
using namespace std::chrono_literals;
using Notification = ZubiProtocolMessage::ServerPublishMessage;

/** Deadline of the fixture's blocking calls, in milliseconds: a guard against a hang, never met
    by a call that is only slow on a loaded machine or in a sanitizer build. */
constexpr std::int32_t callDeadlineMs = CorvaneTest::eventDeadlineMs;

/** The server, its tree and a client.

    Tree below the root "|": "Section" with the int parameters "Level" (0..127, 64) and
    "Pan" (-64..63, 0), and the empty object "Empty". */
class ServerTestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** The server (started in SetUp). */
    Corvane::Server& server() const { return context->getServer(); }

    /** The port the server listens on; notifications come from the next one. */
    std::int32_t port() const { return serverPort; }

    /** "tcp://127.0.0.1:" + port. */
    std::string requestEndpoint() const;

    /** The fixture's admitted channel. */
    rpcz::rpc_channel* channel() const { return admittedChannel.get(); }

    /** The client id the fixture's channel was admitted with. */
    std::int32_t clientId() const { return admittedClientId; }

    /** A new channel to the server on a connection of its own, not admitted. */
    std::unique_ptr<rpcz::rpc_channel> openChannel() const;

    /** Calls Add on the channel: the client id answered (0 when refused). */
    std::int32_t admit (rpcz::rpc_channel& channel, const std::string& clientName = "Fixture Client") const;

    /** The next notification, or nothing within the timeout. */
    std::optional<Notification> receiveNotification (std::chrono::milliseconds timeout);

    /** Receives until a notification matches (the others are dropped), or nothing within the timeout. */
    std::optional<Notification> waitForNotification (const std::function<bool (const Notification&)>& matches,
                                                     std::chrono::milliseconds timeout = CorvaneTest::eventDeadline);

    /** Makes sure the subscription is live and drops everything received so far: calls
        Checkpoint until its notification arrives. */
    void synchroniseNotifications();

    /** Starts the server on a free loopback port pair (retrying when a port was taken meanwhile). */
    static std::int32_t startOnFreePort (Corvane::Server& server);

    std::unique_ptr<Corvane::Context> context;

    Corvane::IntegerNumberParameterTextConverter<0> plainText;
    Corvane::IntegerNumberParameterTextConverter<1> signedText;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> levelDescriptor;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> panDescriptor;
    std::unique_ptr<Corvane::ServerObject> section;
    std::unique_ptr<Corvane::IntParameter> level;
    std::unique_ptr<Corvane::IntParameter> pan;
    std::unique_ptr<Corvane::ServerObject> empty;

private:
    std::int32_t serverPort = 0;
    std::unique_ptr<rpcz::application> clientApplication;
    std::unique_ptr<rpcz::rpc_channel> admittedChannel;
    std::int32_t admittedClientId = 0;
    zmq::context_t subscriberContext;
    std::unique_ptr<zmq::socket_t> subscriber;
};
} // namespace CorvaneServerTest
