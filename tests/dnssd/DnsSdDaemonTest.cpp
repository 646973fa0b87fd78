// Publishing, browsing and resolving through the machine's DNS-SD daemon, which scripts/test runs
// on the loopback interface only. Skipped when no daemon answers.

#include "API/DNSSD/Service.h"
#include "API/DNSSD/ServiceBrowser.h"
#include "FreePort.h"
#include "DnsSdDaemon.h"
#include "InstrumentProcess.h"
#include "RecordingDelegate.h"
#include "ScriptedDnsSd.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace CorvaneDnsSdTest
{
namespace
{
using namespace std::chrono_literals;
using CorvaneTest::InstrumentProcess;
using CorvaneTest::ScriptedDnsSd;

class DnsSdDaemon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto reason = CorvaneTest::whyDnsSdDaemonIsUnreachable(); ! reason.empty())
            GTEST_SKIP() << reason;
    }
};

// The lines of `avahi-browse -rpt _zubi-synth._tcp` that resolve to this port:
// "=;lo;IPv4;Zubi\032sonavex;_zubi-synth._tcp;local;vm.local;127.0.0.1;50123;".
std::vector<std::string> listedOnPort (int port)
{
    std::vector<std::string> lines;
    const auto suffix = ";" + std::to_string (port) + ";";
    for (const auto& line : CorvaneTest::browseDaemon ("-rpt _zubi-synth._tcp"))
        if (line.rfind ("=;", 0) == 0 && line.find (suffix) != std::string::npos)
            lines.push_back (line);
    return lines;
}
} // namespace

TEST_F (DnsSdDaemon, AServicePublishedHereIsFoundResolvedToTheLoopbackAddressAndRemovedWhenDeleted)
{
    const auto port = CorvaneTest::freeLoopbackPort();
    const auto name = "Zubi sonavex test " + std::to_string (::getpid());

    RecordingDelegate delegate;
    delegate.resolveFound = true;
    Bonjour::ServiceBrowser browser;
    browser.setDelegate (&delegate);
    browser.browse ("_zubi-synth._tcp", "local.");

    auto published = std::make_unique<Bonjour::Service> ("local", "_zubi-synth._tcp", name, static_cast<std::uint16_t> (port));
    RecordingDelegate publishing;
    published->setDelegate (&publishing);
    published->publish (0);
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return publishing.count ("published " + name) == 1; }));

    std::string resolved;
    ASSERT_TRUE (ScriptedDnsSd::waitFor (
        [&] {
            for (const auto& event : delegate.events())
                if (event.rfind ("resolved " + name + " flag ", 0) == 0)
                    resolved = event;
            return ! resolved.empty();
        },
        CorvaneTest::eventDeadline))
        << ::testing::PrintToString (delegate.events());
    EXPECT_EQ (1, delegate.count ("found " + name));

    // "resolved <name> flag <host>:<port> txt=": the host is this machine's ".local" name.
    const auto hostAndPort = resolved.substr (("resolved " + name + " flag ").size());
    const auto host = hostAndPort.substr (0, hostAndPort.find (':'));
    // An empty TXT record travels as one empty string (a single zero byte).
    EXPECT_EQ (std::to_string (port) + " txt=" + std::string (1, '\0'), hostAndPort.substr (hostAndPort.find (':') + 1));
    EXPECT_EQ ("127.0.0.1", CorvaneTest::resolveIpv4 (host)) << host;

    published.reset();
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.count ("removed " + name) >= 1; }))
        << ::testing::PrintToString (delegate.events());
}

TEST_F (DnsSdDaemon, ANameAnotherRegistrationHoldsIsReportedAsRefused)
{
    const auto name = "Zubi taken name " + std::to_string (::getpid());
    RecordingDelegate first, second;
    auto holder = std::make_unique<Bonjour::Service> ("local", "_zubi-synth._tcp", name, static_cast<std::uint16_t> (CorvaneTest::freeLoopbackPort()));
    holder->setDelegate (&first);
    holder->publish (0);
    ASSERT_TRUE (ScriptedDnsSd::waitFor ([&] { return first.count ("published " + name) == 1; })) << ::testing::PrintToString (first.events());

    // This daemon does not rename a taken name by itself: it refuses it, and that must not be lost.
    auto taker = std::make_unique<Bonjour::Service> ("local", "_zubi-synth._tcp", name, static_cast<std::uint16_t> (CorvaneTest::freeLoopbackPort()));
    taker->setDelegate (&second);
    taker->publish (0);
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return second.events().size() >= 2; }));
    EXPECT_EQ (second.events()[1], "publishFailed " + name + " -65548") << ::testing::PrintToString (second.events());
    taker.reset();
    holder.reset();
}

TEST_F (DnsSdDaemon, TheInstrumentProgramIsListedWithItsNamePortAndAddressUntilSigterm)
{
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    const auto instrument = InstrumentProcess::startOnFreePort (data.path().string(), port);
    ASSERT_NE (instrument, nullptr);

    std::vector<std::string> listed;
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return ! (listed = listedOnPort (port)).empty(); }));
    ASSERT_EQ (1u, listed.size());
    // Fields: resolved, interface, protocol, name (spaces as \032), type, domain, host, address,
    // port. A second instance elsewhere would get a renamed form with the same beginning.
    EXPECT_EQ (0u, listed[0].find ("=;lo;IPv4;Zubi\\032sonavex")) << listed[0];
    EXPECT_NE (std::string::npos, listed[0].find (";_zubi-synth._tcp;local;")) << listed[0];
    EXPECT_NE (std::string::npos, listed[0].find (";127.0.0.1;" + std::to_string (port) + ";")) << listed[0];

    instrument->signal (SIGTERM);
    EXPECT_EQ (0, instrument->waitForExit (CorvaneTest::eventDeadline)) << instrument->getOutput();
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return listedOnPort (port).empty(); }));
}
} // namespace CorvaneDnsSdTest
