// Runs the instrument program as its own process and talks to it over 127.0.0.1.

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "Catalogue/DescriptorCatalogue.h"
#include "Parameter/ServerParameterDescriptor.h"
#include "TemporaryFolder.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace std::chrono_literals;

// The program built beside this test: <build>/instrument/zubi-instrument.
std::string instrumentPath()
{
    if (const char* given = std::getenv ("ZUBI_INSTRUMENT"))
        return given;

    for (auto folder = std::filesystem::read_symlink ("/proc/self/exe").parent_path(); ! folder.empty() && folder != folder.root_path();
         folder = folder.parent_path())
        if (const auto candidate = folder / "instrument" / "zubi-instrument"; std::filesystem::exists (candidate))
            return candidate.string();
    return {};
}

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

// One run of the program with its standard output and error captured.
class InstrumentProcess
{
public:
    explicit InstrumentProcess (const std::vector<std::string>& arguments)
    {
        // Everything the child needs is made before the fork: it may only exec.
        const auto path = instrumentPath();
        std::vector<char*> argv;
        argv.push_back (const_cast<char*> (path.c_str()));
        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.c_str()));
        argv.push_back (nullptr);

        int out[2];
        if (::pipe2 (out, O_CLOEXEC) != 0)
            return;

        pid = ::fork();
        if (pid == 0)
        {
            ::dup2 (out[1], STDOUT_FILENO);
            ::dup2 (out[1], STDERR_FILENO);
            ::close (out[0]);
            ::close (out[1]);
            ::execv (path.c_str(), argv.data());
            ::_exit (127);
        }

        ::close (out[1]);
        output = out[0];
    }

    ~InstrumentProcess()
    {
        if (pid > 0 && ! status)
        {
            ::kill (pid, SIGKILL);
            waitForExit (5s);
        }
        if (output >= 0)
            ::close (output);
    }

    // Reads output until a line holds the text, or the output ends, or the time is up.
    bool waitForText (const std::string& text, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (captured.find (text) == std::string::npos)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now());
            if (left <= 0ms)
                return false;
            pollfd item { output, POLLIN, 0 };
            if (::poll (&item, 1, static_cast<int> (left.count())) <= 0)
                return false;
            char buffer[512];
            const auto n = ::read (output, buffer, sizeof (buffer));
            if (n <= 0)
                return captured.find (text) != std::string::npos;
            captured.append (buffer, static_cast<std::size_t> (n));
        }
        return true;
    }

    // The exit status, or nothing while the process still runs after the timeout.
    std::optional<int> waitForExit (std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (! status && std::chrono::steady_clock::now() < end)
        {
            int raw = 0;
            if (::waitpid (pid, &raw, WNOHANG) == pid)
                status = WIFEXITED (raw) ? WEXITSTATUS (raw) : 128 + WTERMSIG (raw);
            else
                ::usleep (20000);
        }
        return status;
    }

    void signal (int number) { ::kill (pid, number); }

    const std::string& getOutput()
    {
        waitForText ("\x01", 200ms); // collects what is there
        return captured;
    }

private:
    pid_t pid = -1;
    int output = -1;
    std::string captured;
    std::optional<int> status;
};
} // namespace

class InstrumentProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE (instrumentPath().empty()) << "zubi-instrument was not built beside the tests"; }

    // The program on a port that was free, once it is ready; null when it never got ready.
    std::unique_ptr<InstrumentProcess> startOnFreePort (int& port)
    {
        // The next port may be taken by someone else: try a few.
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            port = BoundPort().port;
            auto instrument = std::make_unique<InstrumentProcess> (
                std::vector<std::string> { "--port", std::to_string (port), "--data-dir", (data.path() / "Instrument").string() });
            if (instrument->waitForText ("zubi-instrument ready", 20s))
                return instrument;
        }
        return nullptr;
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
