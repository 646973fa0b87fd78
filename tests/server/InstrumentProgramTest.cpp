// Runs the instrument program as its own process and talks to it over 127.0.0.1.

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "Catalogue/DescriptorCatalogue.h"
#include "InstrumentProcess.h"
#include "Parameter/ServerParameterDescriptor.h"
#include "TemporaryFolder.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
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

    CorvaneTest::TemporaryFolder data;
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
    }

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (20s), 0) << instrument->getOutput();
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
    EXPECT_EQ (instrument->waitForExit (20s), 0) << instrument->getOutput();
}

TEST_F (InstrumentProgramTest, RefusesToStartOnAPortInUse)
{
    BoundPort taken;
    ASSERT_NE (taken.port, 0);
    InstrumentProcess instrument ({ "--port", std::to_string (taken.port), "--data-dir", data.path().string() });

    const auto status = instrument.waitForExit (20s);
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
        const auto status = instrument.waitForExit (20s);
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
        EXPECT_EQ (instrument.waitForExit (20s), 1) << arguments[0];
    }
}
} // namespace CorvaneServerTest
