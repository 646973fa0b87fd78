// The instrument program's announcement on a DNS-SD network of the test's own, whose daemon the
// test stops and starts again as a package upgrade or a network change does.

#include "InstrumentProcess.h"
#include "PrivateDnsSdNetwork.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
using namespace std::chrono_literals;
using CorvaneTest::InstrumentProcess;

/** Whether a browse of the network, resolving, lists the instrument on port 50000. */
bool isListed (CorvaneTest::PrivateDnsSdNetwork& network)
{
    auto browse = network.start ("avahi-browse", { "-rpt", "_zubi-synth._tcp" });
    if (! browse->waitForExit (CorvaneTest::eventDeadline).has_value())
        return false;
    const auto& lines = browse->getOutput();
    return lines.find ("=;lo;IPv4;Zubi\\032sonavex;_zubi-synth._tcp;local;") != std::string::npos && lines.find (";50000;") != std::string::npos;
}

TEST (InstrumentOnPrivateDnsSd, AnnouncesItselfAgainEachTimeTheDaemonComesBack)
{
    CorvaneTest::PrivateDnsSdNetwork network;
    if (! network.whyUnavailable().empty())
        GTEST_SKIP() << network.whyUnavailable();
    ASSERT_FALSE (InstrumentProcess::programPath().empty());

    CorvaneTest::TemporaryFolder data;
    auto instrument = network.start (InstrumentProcess::programPath(),
                                     { "--port", "50000", "--data-dir", data.path().string(), "--legacy-port", "0" });
    ASSERT_TRUE (instrument->waitForText ("zubi-instrument ready", CorvaneTest::eventDeadline)) << instrument->getOutput();
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return isListed (network); }, 20000));

    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ASSERT_TRUE (network.stopDaemon());
        ASSERT_TRUE (network.startDaemon()) << network.getDaemonOutput();
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return isListed (network); }, 20000)) << instrument->getOutput();
        EXPECT_FALSE (instrument->waitForExit (0ms).has_value()) << instrument->getOutput();
    }

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}
} // namespace
