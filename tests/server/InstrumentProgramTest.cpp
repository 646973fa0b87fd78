// Runs the instrument program as its own process and talks to it over 127.0.0.1.

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/ObjectMessages.pb.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "API/Message/ServerMessages.pb.h"
#include "Catalogue/DescriptorCatalogue.h"
#include "InstrumentProcess.h"
#include "WaitFor.h"
#include "Parameter/ServerParameterDescriptor.h"
#include "Server/Server.h"
#include "TemporaryFolder.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"
#include "rpcz/status.h"

#include <gtest/gtest.h>
#include <zmq.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
using CorvaneTest::InstrumentProcess;

namespace
{
using namespace std::chrono_literals;

// A TCP socket bound to 127.0.0.1 on a free port; the port is in use while it is open.
struct BoundPort
{
    int fd = -1;
    int port = 0;

    BoundPort()
    {
        fd = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);
        if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 && ::listen (fd, 1) == 0
            && ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) == 0)
            port = ntohs (address.sin_port);
    }

    ~BoundPort() { close(); }

    void close()
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }
};
/** A client made by hand: a DEALER socket speaking the RPC layer's frames, so that a test can send
    what it likes and read replies when it likes. */
class RawClient
{
public:
    /** A reply: its event id, the status and application error of its header, its payload. */
    struct Reply
    {
        std::uint64_t id = 0;
        std::int32_t status = 0;
        std::int32_t applicationError = 0;
        std::string payload;
    };

    /** A client of the program at `port`; `source` names the local address it connects from. */
    RawClient (zmq::context_t& context, int port, bool readsReplies = true, const std::string& source = {})
        : socket (context, zmq::socket_type::dealer)
    {
        socket.set (zmq::sockopt::linger, 0);
        socket.set (zmq::sockopt::sndhwm, 0);
        if (! readsReplies)
        {
            socket.set (zmq::sockopt::rcvhwm, 1);
            socket.set (zmq::sockopt::rcvbuf, 65536);
        }
        socket.connect ("tcp://" + (source.empty() ? std::string() : source + ":0;") + "127.0.0.1:" + std::to_string (port));
    }

    void send (const std::string& service, const std::string& method, const std::string& payload, std::uint64_t id)
    {
        rpcz::rpc_request_header header;
        header.set_service (service);
        header.set_method (method);
        const auto headerBytes = header.SerializeAsString();
        socket.send (zmq::message_t(), zmq::send_flags::sndmore);
        socket.send (zmq::message_t (&id, sizeof (id)), zmq::send_flags::sndmore);
        socket.send (zmq::message_t (headerBytes.data(), headerBytes.size()), zmq::send_flags::sndmore);
        socket.send (zmq::message_t (payload.data(), payload.size()), zmq::send_flags::none);
    }

    std::optional<Reply> receive (std::chrono::milliseconds timeout)
    {
        zmq::pollitem_t item { static_cast<void*> (socket), 0, ZMQ_POLLIN, 0 };
        if (zmq::poll (&item, 1, timeout) <= 0)
            return std::nullopt;
        std::vector<zmq::message_t> frames;
        do
        {
            frames.emplace_back();
            static_cast<void> (socket.recv (frames.back()));
        } while (frames.back().more());
        if (frames.size() != 4 || frames[1].size() != 8)
            return std::nullopt;
        Reply reply;
        std::memcpy (&reply.id, frames[1].data(), 8);
        rpcz::rpc_response_header header;
        header.ParseFromArray (frames[2].data(), static_cast<int> (frames[2].size()));
        reply.status = header.status();
        reply.applicationError = header.application_error();
        reply.payload = frames[3].to_string();
        return reply;
    }

    /** Sends one call and waits for its reply. */
    std::optional<Reply> call (const std::string& service, const std::string& method, const std::string& payload,
                               std::chrono::milliseconds timeout = CorvaneTest::eventDeadline)
    {
        send (service, method, payload, ++lastId);
        for (auto reply = receive (timeout); reply; reply = receive (timeout))
            if (reply->id == lastId)
                return reply;
        return std::nullopt;
    }

    /** Calls Add: the client id answered, -1 without an answer within the timeout. */
    std::int32_t add (const std::string& name = "Raw Client", std::chrono::milliseconds timeout = CorvaneTest::eventDeadline)
    {
        ZubiProtocolMessage::ClientAddRequest request;
        request.set_client_name (name);
        const auto reply = call ("ClientService", "Add", request.SerializeAsString(), timeout);
        ZubiProtocolMessage::ClientAddResponse response;
        if (! reply || ! response.ParseFromString (reply->payload))
            return -1;
        return response.client_id();
    }

private:
    zmq::socket_t socket;
    std::uint64_t lastId = 0;
};

/** Answers whether a new client is admitted while the peers under test do their worst; a server
    that served them first would keep it waiting past the event deadline, which a loaded machine
    never reaches. */
::testing::AssertionResult newClientIsAdmitted (zmq::context_t& context, int port)
{
    const auto start = std::chrono::steady_clock::now();
    RawClient client (context, port);
    const auto id = client.add ("Newcomer");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
    if (id < 1)
        return ::testing::AssertionFailure() << "Add answered " << id << " after " << took.count() << " ms";
    return ::testing::AssertionSuccess() << "Add took " << took.count() << " ms";
}
} // namespace

class InstrumentProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests"; }

    // The program on a port that was free, once it is ready; null when it never got ready.
    std::unique_ptr<InstrumentProcess> startOnFreePort (int& port)
    {
        return InstrumentProcess::startOnFreePort ((data.path() / "Instrument").string(), port);
    }

    /** Starts the program on a free port pair and waits until it answers; with `readOutput`
        false its output goes to a pipe nobody reads. Null when it did not come up. */
    std::unique_ptr<InstrumentProcess> startInstrument (int& port, bool readOutput)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            port = BoundPort().port;
            auto instrument = std::make_unique<InstrumentProcess> (
                std::vector<std::string> { "--port", std::to_string (port), "--data-dir", (data.path() / "Instrument").string() }, readOutput);
            RawClient probe (clients, port);
            for (int i = 0; i < 100; ++i)
                if (probe.call ("ClientService", "IdentifyServer", {}, 200ms))
                    return instrument;
        }
        return nullptr;
    }

    CorvaneTest::TemporaryFolder data;
    zmq::context_t clients { 1 };
};

TEST_F (InstrumentProgramTest, AnswersIdentificationFromAnotherProcessAndStopsCleanlyOnSigterm)
{
    int port = 0;
    auto instrument = startOnFreePort (port);
    ASSERT_NE (instrument, nullptr);

    {
        rpcz::application client;
        std::unique_ptr<rpcz::rpc_channel> channel (client.create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (port)));
        ZubiProtocolMessage::ClientService_Stub stub (channel.get(), false);
        ZubiProtocolMessage::ClientIdentifyServerResponse response;
        stub.IdentifyServer ({}, &response, 5000);
        EXPECT_EQ (response.api_name(), "Corvane Development");
        EXPECT_EQ (response.api_version(), 1);
        EXPECT_EQ (response.product_name(), "sonavex");
        EXPECT_EQ (response.product_name_code(), "SNVX");
        EXPECT_EQ (response.product_version(), "2.1.0");
        EXPECT_FALSE (response.system_architecture().empty());
    }

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
    EXPECT_TRUE (std::filesystem::is_directory (data.path() / "Instrument"));
}

TEST_F (InstrumentProgramTest, ServesEveryCatalogueDescriptorInOneBulkLookup)
{
    int port = 0;
    auto instrument = startOnFreePort (port);
    ASSERT_NE (instrument, nullptr);

    // The program numbers its descriptors itself: ask for a range well past the catalogue and
    // find every catalogue entry among the answers by name.
    std::map<std::string, int> expected;
    for (const auto* entry : Corvane::DescriptorCatalogue::getAllEntries())
        ++expected[entry->getName()];
    const auto count = static_cast<std::int64_t> (Corvane::DescriptorCatalogue::getAllEntries().size());

    std::map<std::string, int> served;
    {
        rpcz::application client;
        std::unique_ptr<rpcz::rpc_channel> channel (client.create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (port)));
        ZubiProtocolMessage::ClientService_Stub clients (channel.get(), false);
        ZubiProtocolMessage::ClientAddRequest add;
        add.set_client_name ("catalogue check");
        add.set_client_version ("1.0");
        ZubiProtocolMessage::ClientAddResponse admitted;
        clients.Add (add, &admitted, 5000);
        ASSERT_GT (admitted.client_id(), 0);

        ZubiProtocolMessage::ParameterDescriptorService_Stub descriptors (channel.get(), false);
        ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsRequest request;
        for (std::int64_t id = 1; id <= 4 * count + 100; ++id)
            request.add_value_descriptor_id (id);
        ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsResponse response;
        descriptors.GetMultipleDigests (request, &response, 10000);
        ASSERT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
        for (const auto& digest : response.digest())
            if (digest.result() == ZubiProtocolMessage::RESULT_OK)
                ++served[digest.value_descriptor().name()];
    }

    for (const auto& [name, times] : expected)
        EXPECT_GE (served[name], times) << "not served: " << name;

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}

TEST_F (InstrumentProgramTest, RefusesToStartOnAPortInUse)
{
    BoundPort taken;
    ASSERT_NE (taken.port, 0);
    InstrumentProcess instrument ({ "--port", std::to_string (taken.port), "--data-dir", data.path().string() });

    const auto status = instrument.waitForExit (CorvaneTest::eventDeadline);
    ASSERT_TRUE (status);
    EXPECT_NE (*status, 0);
    EXPECT_NE (instrument.getOutput().find ("cannot listen on port " + std::to_string (taken.port)), std::string::npos) << instrument.getOutput();
}

TEST_F (InstrumentProgramTest, RefusesADataFolderItCannotUse)
{
    const auto file = data.writeFile ("not-a-folder", "x");
    for (const auto& folder : { file, file + "/below" })
    {
        InstrumentProcess instrument ({ "--port", std::to_string (BoundPort().port), "--data-dir", folder });
        const auto status = instrument.waitForExit (CorvaneTest::eventDeadline);
        ASSERT_TRUE (status) << folder;
        EXPECT_NE (*status, 0);
        EXPECT_NE (instrument.getOutput().find ("cannot use the data folder " + folder), std::string::npos) << instrument.getOutput();
    }
}

TEST_F (InstrumentProgramTest, RefusesUnknownOptionsAndBadPorts)
{
    for (const auto& arguments : std::vector<std::vector<std::string>> { { "--colour", "red" }, { "--port", "65535" }, { "--port", "x" }, { "--port" } })
    {
        InstrumentProcess instrument (arguments);
        EXPECT_EQ (instrument.waitForExit (CorvaneTest::eventDeadline), 1) << arguments[0];
    }
}
} // namespace CorvaneServerTest

namespace CorvaneServerTest
{
// Sessions that end without Remove, with the program's output on a pipe nobody reads: every
// call is answered, every closed session frees its admission, and SIGTERM still ends the program.
TEST_F (InstrumentProgramTest, SessionsEndingWithoutRemoveFreeTheirAdmissionsAndUnreadOutputBlocksNothing)
{
    int port = 0;
    auto instrument = startInstrument (port, false);
    ASSERT_NE (instrument, nullptr);

    // More sessions than there are client ids, a batch at a time. They come from local addresses
    // of their own, so that their closed connections do not use up the ports of other tests.
    constexpr int sessions = 66000;
    constexpr int batch = 50;
    ZubiProtocolMessage::ClientAddRequest request;
    request.set_client_name ("Session");
    const auto payload = request.SerializeAsString();
    int unanswered = 0;
    for (int done = 0; done < sessions; done += batch)
    {
        std::vector<std::unique_ptr<RawClient>> open;
        for (int i = 0; i < batch; ++i)
        {
            const auto source = "127.0.0." + std::to_string (2 + (done / batch) % 32);
            open.push_back (std::make_unique<RawClient> (clients, port, true, source));
            open.back()->send ("ClientService", "Add", payload, 1);
        }
        for (auto& client : open)
        {
            const auto reply = client->receive (CorvaneTest::eventDeadline);
            ZubiProtocolMessage::ClientAddResponse response;
            if (! reply || ! response.ParseFromString (reply->payload) || response.client_id() < 1)
                ++unanswered;
        }
        ASSERT_EQ (unanswered, 0) << "after " << done + batch << " sessions";
    }

    EXPECT_TRUE (newClientIsAdmitted (clients, port));

    const auto signalled = std::chrono::steady_clock::now();
    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
    EXPECT_LT (std::chrono::steady_clock::now() - signalled, 2s * InstrumentProcess::sanitizerSlowdown());
}

TEST_F (InstrumentProgramTest, RepeatedAddsOnOneConnectionHoldOneAdmission)
{
    int port = 0;
    auto instrument = startInstrument (port, false);
    ASSERT_NE (instrument, nullptr);

    RawClient client (clients, port);
    const auto id = client.add();
    ASSERT_GE (id, 1);

    // 70,000 Adds, pipelined a window at a time: each answers the same id.
    ZubiProtocolMessage::ClientAddRequest request;
    request.set_client_name ("Again");
    const auto payload = request.SerializeAsString();
    constexpr int adds = 70000;
    constexpr int window = 1000;
    int sameId = 0;
    for (int sent = 0; sent < adds; sent += window)
    {
        for (int i = 0; i < window; ++i)
            client.send ("ClientService", "Add", payload, static_cast<std::uint64_t> (sent + i));
        for (int i = 0; i < window; ++i)
        {
            const auto reply = client.receive (CorvaneTest::eventDeadline);
            ASSERT_TRUE (reply) << "after " << sent + i << " Adds";
            ZubiProtocolMessage::ClientAddResponse response;
            if (response.ParseFromString (reply->payload) && response.client_id() == id)
                ++sameId;
        }
    }
    EXPECT_EQ (sameId, adds);
    EXPECT_TRUE (newClientIsAdmitted (clients, port));
}

TEST_F (InstrumentProgramTest, OversizedBulkRequestsAreRefusedWithinBoundedMemory)
{
    int port = 0;
    auto instrument = startInstrument (port, false);
    ASSERT_NE (instrument, nullptr);

    // 16 MiB of packed descriptor ids, one byte each: 16.7 million digests if served.
    std::string packedIds = "\x0a";
    {
        constexpr std::uint32_t count = 16u << 20;
        for (auto length = count; length != 0; length >>= 7)
            packedIds += static_cast<char> ((length & 0x7f) | (length >= 0x80 ? 0x80 : 0));
        packedIds.append (count, '\x01');
    }
    // Four million entries "|".
    ZubiProtocolMessage::GetMultipleDigestsRequest manyRoots;
    for (int i = 0; i < 4000000; ++i)
        manyRoots.add_object_path()->set_path ("|");
    // Under the request size but over the entry limit: answered with RESULT_WRONG_PARAMETER.
    ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsRequest overLimit;
    for (int i = 0; i <= Corvane::Server::maxEntriesPerBulkCall; ++i)
        overLimit.add_value_descriptor_id (1);

    struct Case
    {
        const char* name;
        std::string service;
        std::string payload;
        bool answered;
    };
    const Case cases[] = {
        { "16 MiB descriptor ids", "ParameterDescriptorService", packedIds, false },
        { "4 million object paths", "ObjectService", manyRoots.SerializeAsString(), false },
        { "entries over the limit", "ParameterDescriptorService", overLimit.SerializeAsString(), true },
    };

    for (const auto& c : cases)
    {
        RawClient client (clients, port);
        ASSERT_GE (client.add(), 1) << c.name;
        client.send (c.service, "GetMultipleDigests", c.payload, 7);

        EXPECT_TRUE (newClientIsAdmitted (clients, port)) << c.name;
        // An answer may be slow to come on a loaded machine; a missing one needs only a short look.
        const auto reply = client.receive (c.answered ? CorvaneTest::eventDeadline : 3s);
        EXPECT_EQ (reply.has_value(), c.answered) << c.name;
        if (reply && c.answered)
        {
            ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsResponse response;
            ASSERT_TRUE (response.ParseFromString (reply->payload)) << c.name;
            EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_WRONG_PARAMETER) << c.name;
            EXPECT_EQ (response.digest_size(), 0) << c.name;
        }
        EXPECT_LT (instrument->residentBytes(), InstrumentProcess::residentBound (std::int64_t (512) << 20)) << c.name;
    }
}

TEST_F (InstrumentProgramTest, APeerThatNeverReadsItsRepliesHoldsLittleMemory)
{
    int port = 0;
    auto instrument = startInstrument (port, false);
    ASSERT_NE (instrument, nullptr);
    const auto before = instrument->residentBytes();

    RawClient greedy (clients, port, false);
    ASSERT_GE (greedy.add(), 1);
    // Each reply holds 6,000 digests of the root, about 110 KiB.
    ZubiProtocolMessage::GetMultipleDigestsRequest request;
    for (int i = 0; i < 6000; ++i)
        request.add_object_path()->set_path ("|");
    const auto payload = request.SerializeAsString();
    for (int i = 0; i < 3000; ++i)
        greedy.send ("ObjectService", "GetMultipleDigests", payload, static_cast<std::uint64_t> (i + 100));

    // Others are served meanwhile, and the server stops growing.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (newClientIsAdmitted (clients, port));
        std::this_thread::sleep_for (500ms);
    }
    // A sanitizer build keeps the dropped replies in its quarantine for a while.
    EXPECT_LT (instrument->residentBytes() - before, InstrumentProcess::residentBound (std::int64_t (256) << 20));
}

TEST_F (InstrumentProgramTest, InvalidTextInRequestsIsLoggedAtALimitedRate)
{
    int port = 0;
    auto instrument = startInstrument (port, true);
    ASSERT_NE (instrument, nullptr);

    RawClient stranger (clients, port);
    ZubiProtocolMessage::ClientAddRequest request;
    request.set_client_version ("1");
    auto payload = request.SerializeAsString();
    payload += std::string ("\x0a\x02\xc3\x28", 4); // client_name: not UTF-8
    constexpr int requests = 500;
    for (int i = 0; i < requests; ++i)
        stranger.send ("ClientService", "Add", payload, static_cast<std::uint64_t> (i));
    int refused = 0;
    for (int i = 0; i < requests; ++i)
        if (const auto reply = stranger.receive (CorvaneTest::eventDeadline); reply && reply->applicationError == rpcz::application_error::INVALID_MESSAGE)
            ++refused;
    EXPECT_EQ (refused, requests);

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
    const auto& output = instrument->getOutput();
    std::size_t lines = 0;
    for (auto at = output.find ("invalid UTF-8"); at != std::string::npos; at = output.find ("invalid UTF-8", at + 1))
        ++lines;
    EXPECT_GE (lines, 1u) << output;
    EXPECT_LE (lines, 10u) << output;
}
} // namespace CorvaneServerTest

namespace CorvaneServerTest
{
namespace
{
ZubiProtocolMessage::ObjectPath pathOf (const std::string& path)
{
    ZubiProtocolMessage::ObjectPath objectPath;
    objectPath.set_path (path);
    return objectPath;
}

ZubiProtocolMessage::ObjectPath idOf (std::int64_t id)
{
    ZubiProtocolMessage::ObjectPath objectPath;
    objectPath.set_id (id);
    return objectPath;
}

std::optional<ZubiProtocolMessage::GetDigestResponse> digestOf (RawClient& client, const ZubiProtocolMessage::ObjectPath& path)
{
    ZubiProtocolMessage::GetDigestRequest request;
    *request.mutable_object_path() = path;
    const auto reply = client.call ("ObjectService", "GetDigest", request.SerializeAsString());
    ZubiProtocolMessage::GetDigestResponse response;
    if (! reply || ! response.ParseFromString (reply->payload) || response.result() != ZubiProtocolMessage::RESULT_OK)
        return std::nullopt;
    return response;
}

std::vector<std::string> childNamesOf (RawClient& client, const std::string& path)
{
    std::vector<std::string> names;
    if (const auto parent = digestOf (client, pathOf (path)))
        for (const auto id : parent->child_id())
            if (const auto child = digestOf (client, idOf (id)))
                names.push_back (child->name());
    return names;
}

bool contains (const std::vector<std::string>& names, const std::string& name)
{
    return std::find (names.begin(), names.end(), name) != names.end();
}
} // namespace

TEST_F (InstrumentProgramTest, TheRootHoldsTheSystemObjectsAndAMasterTuneChangeSurvivesARestart)
{
    int port = 0;
    auto instrument = startOnFreePort (port);
    ASSERT_NE (instrument, nullptr);

    {
        RawClient client (clients, port);
        ASSERT_GT (client.add(), 0);

        const auto root = childNamesOf (client, "|");
        ASSERT_GE (root.size(), 4u) << instrument->getOutput();
        EXPECT_EQ (std::vector<std::string> (root.begin(), root.begin() + 3),
                   (std::vector<std::string> { "Meters", "Progress", "Current Performance" }));
        for (const auto* name : { "System Preferences", "Main Output", "Instrument Settings" })
            EXPECT_TRUE (contains (root, name)) << name;
        const auto preferences = childNamesOf (client, "|System Preferences");
        EXPECT_TRUE (contains (preferences, "Debug Settings"));
        EXPECT_TRUE (contains (preferences, "Version"));

        ZubiProtocolMessage::SetValueRequest set;
        *set.mutable_object_path() = pathOf ("|System Preferences|Master Tune");
        set.mutable_value()->set_int_value (12);
        const auto reply = client.call ("ObjectService", "SetValue", set.SerializeAsString());
        ZubiProtocolMessage::SetValueResponse response;
        ASSERT_TRUE (reply && response.ParseFromString (reply->payload));
        EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
    }

    instrument->signal (SIGTERM);
    ASSERT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
    const auto preferences = data.path() / "Instrument" / "Internal" / "Corvane.preferences";
    EXPECT_TRUE (std::filesystem::exists (preferences));
    // The first save in a fresh data folder has nothing to back up and says nothing of it.
    EXPECT_EQ (instrument->getOutput().find ("backup"), std::string::npos) << instrument->getOutput();

    instrument = startOnFreePort (port);
    ASSERT_NE (instrument, nullptr);
    {
        RawClient client (clients, port);
        ASSERT_GT (client.add(), 0);
        ZubiProtocolMessage::GetValueRequest get;
        *get.mutable_object_path() = pathOf ("|System Preferences|Master Tune");
        const auto reply = client.call ("ObjectService", "GetValue", get.SerializeAsString());
        ZubiProtocolMessage::GetValueResponse response;
        ASSERT_TRUE (reply && response.ParseFromString (reply->payload));
        EXPECT_EQ (response.value().int_value(), 12);
    }
    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
    EXPECT_TRUE (std::filesystem::exists (preferences.string() + ".bak")) << "the second save keeps the first as its backup";
}

TEST_F (InstrumentProgramTest, MeterNotificationsComeNoOftenerThanTheirPeriod)
{
    int port = 0;
    auto instrument = startOnFreePort (port);
    ASSERT_NE (instrument, nullptr);

    zmq::socket_t subscriber (clients, zmq::socket_type::sub);
    subscriber.set (zmq::sockopt::linger, 0);
    subscriber.set (zmq::sockopt::subscribe, "");
    subscriber.connect ("tcp://127.0.0.1:" + std::to_string (port + 1));

    RawClient client (clients, port);
    ASSERT_GT (client.add(), 0);
    // Handing the meters to a client publishes their changes.
    const auto voiceCount = digestOf (client, pathOf ("|Meters|Voice Count"));
    const auto cpuUsage = digestOf (client, pathOf ("|Meters|Average Total CPU Usage"));
    ASSERT_TRUE (voiceCount && cpuUsage);

    const auto window = 3s;
    std::map<std::int64_t, int> changes;
    int received = 0;
    for (const auto end = std::chrono::steady_clock::now() + window; std::chrono::steady_clock::now() < end;)
    {
        zmq::pollitem_t item { static_cast<void*> (subscriber), 0, ZMQ_POLLIN, 0 };
        if (zmq::poll (&item, 1, 100ms) <= 0)
            continue;
        zmq::message_t frame;
        static_cast<void> (subscriber.recv (frame));
        ZubiProtocolMessage::ServerPublishMessage message;
        if (! message.ParseFromArray (frame.data(), static_cast<int> (frame.size())))
            continue;
        ++received;
        if (message.has_object_value_changed())
            ++changes[message.object_id()];
    }

    EXPECT_GT (received, 0) << "the heartbeat shows the subscription live";
    EXPECT_LE (changes[voiceCount->object_id()], 31);
    EXPECT_LE (changes[cpuUsage->object_id()], 13);

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}

TEST_F (InstrumentProgramTest, AFailingStepOfTheRootGivesAClearErrorAndANonZeroStatus)
{
    // The file system's "External" folder cannot be made where a file of that name is.
    data.writeFile ("Blocked/External", "x");
    InstrumentProcess instrument ({ "--port", std::to_string (BoundPort().port), "--data-dir", (data.path() / "Blocked").string() });

    const auto status = instrument.waitForExit (CorvaneTest::eventDeadline);
    ASSERT_TRUE (status);
    EXPECT_NE (*status, 0);
    EXPECT_NE (instrument.getOutput().find ("cannot build the system root: cannot prepare the data folder"), std::string::npos)
        << instrument.getOutput();
}
} // namespace CorvaneServerTest
