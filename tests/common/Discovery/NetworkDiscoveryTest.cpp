// The editor's discovery over the scripted DNS-SD library, and against the instrument program
// through the machine's DNS-SD daemon.

#include "common/Discovery/NetworkDiscovery.h"
#include "DnsSdDaemon.h"
#include "InstrumentProcess.h"
#include "ScriptedDnsSd.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include "API/DNSSD/DnsSdApi.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <signal.h>

#include <functional>
#include <thread>

namespace CorvaneCommonTest
{
namespace
{
using namespace std::chrono_literals;
using CorvaneTest::ScriptedDnsSd;

// Holds copied strings, not the service pointers, so a report can be compared however long the
// services live.
struct Report
{
    std::vector<std::string> names; // "name host:port"
    int numUnresolved = 0;
};

// Writes every report down, on the message thread.
class RecordingDiscoveryDelegate : public Corvane::NetworkDiscovery::Delegate
{
public:
    // Reports arrive on the thread that also runs the test body, so the vector needs no lock as
    // long as this check holds.
    void devicesChanged (const std::vector<Bonjour::Service*>& services, int numUnresolved) override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        Report report;
        // The host follows the last space, which is how the tests below split an entry again even
        // though names contain spaces themselves.
        for (const auto* service : services)
            report.names.push_back (service->getName() + " " + service->getHost() + ":" + std::to_string (service->getPort()));
        report.numUnresolved = numUnresolved;
        reports.push_back (report);
    }

    std::vector<Report> reports;
};

// Runs the message loop until the condition holds or the time is up.
bool dispatchUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout = CorvaneTest::eventDeadline)
{
    // Has to run on the message thread. A condition that already holds returns at once without
    // dispatching anything; otherwise it is looked at again after each slice of about 10 ms, and
    // once more at the end, so that what the last slice brought still counts.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (! condition() && std::chrono::steady_clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

void dispatchFor (std::chrono::milliseconds time)
{
    // The condition never holds, so the loop runs for the whole time. Tests use this to give an
    // unwanted report the chance to arrive.
    dispatchUntil ([] { return false; }, time);
}

class NetworkDiscoveryTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without the scripted library.
    void SetUp() override { ASSERT_TRUE (library.isLoaded()); }

    // A discovery accepting these names, whose browse is the index-th of the test.
    std::unique_ptr<Corvane::NetworkDiscovery> discover (const juce::StringArray& accepted)
    {
        auto discovery = std::make_unique<Corvane::NetworkDiscovery> (accepted);
        // The delegate belongs to the fixture and the discovery to the test body, so the delegate
        // is still there when the discovery is destroyed.
        discovery->setDelegate (&delegate);
        return discovery;
    }

    void announce (const std::string& name, unsigned interfaceIndex = 1, unsigned flags = Bonjour::flagAdd)
    {
        // Answers the first browse, index 0; a discovery that has browsed again must be answered
        // through browseReply with the later index. Flags of 0 withdraw the name. The assertion
        // leaves this helper only, and the test goes on after it.
        ASSERT_TRUE (library.browseReply (0, flags, interfaceIndex, name));
    }

    // Declared first and so destroyed last: JUCE is up for as long as the library and the delegate
    // exist.
    juce::ScopedJuceInitialiser_GUI juce;
    ScriptedDnsSd library;
    RecordingDiscoveryDelegate delegate;
};
} // namespace

TEST_F (NetworkDiscoveryTest, ABurstOfAnnouncementsGivesOneReportOfTheResolvedInstances)
{
    auto discovery = discover ({ "Zubi sonavex" });
    const auto call = library.call (scriptedBrowseCall, 0);
    EXPECT_STREQ ("_zubi-synth._tcp", call.type);
    EXPECT_STREQ ("local.", call.domain);

    // The answers are set before the names are announced, so that each resolve finds its answer
    // waiting.
    for (const auto* name : { "Zubi sonavex A", "Zubi sonavex B", "Zubi sonavex C" })
        library.setResolveAnswer (name, 0, "vm.local.", 50000);
    announce ("Zubi sonavex A");
    announce ("Zubi sonavex B");
    announce ("Zubi sonavex C");

    ASSERT_TRUE (dispatchUntil ([&] { return ! delegate.reports.empty(); }));
    // The first report alone would not show that the burst was gathered: a report for each name
    // would bring two more in this time.
    dispatchFor (300ms);
    ASSERT_EQ (1u, delegate.reports.size());
    EXPECT_EQ ((std::vector<std::string> { "Zubi sonavex A vm.local.:50000", "Zubi sonavex B vm.local.:50000",
                                           "Zubi sonavex C vm.local.:50000" }),
               delegate.reports[0].names);
    EXPECT_EQ (0, delegate.reports[0].numUnresolved);
}

TEST_F (NetworkDiscoveryTest, ListsTheResolvedInstancesWhoseNamesBeginWithAnAcceptedName)
{
    // The expected names stand in the order in which they are announced below, and the comparison
    // includes that order.
    const struct
    {
        juce::StringArray accepted;
        std::vector<std::string> listed;
    } cases[] = {
        // One accepted name begins with the other: listed once. Case counts.
        { { "Zubi sonavex", "Zubi sonavex Pro" }, { "Zubi sonavex Pro 2", "Zubi sonavex" } },
        // Names are UTF-8 and compared by code points.
        { { juce::String::fromUTF8 ("Zubi s\xc3\xb6") }, { "Zubi s\xc3\xb6navex" } },
        // No accepted names: everything resolved is listed.
        { {}, { "Zubi sonavex Pro 2", "zubi sonavex", "Other", "Zubi sonavex", "Zubi s\xc3\xb6navex" } },
    };

    for (const auto& testCase : cases)
    {
        // The previous discovery is gone by now. Its calls have to be forgotten too, because
        // announce answers browse 0, which must be the browse of the discovery made next.
        library.reset();
        delegate.reports.clear();
        auto discovery = discover (testCase.accepted);
        for (const auto* name : { "Zubi sonavex Pro 2", "zubi sonavex", "Other", "Zubi sonavex", "Zubi s\xc3\xb6navex" })
        {
            library.setResolveAnswer (name, 0, "vm.local.", 50000);
            announce (name);
        }

        // Waits for the number of names and not for the first report, as the names may be spread
        // over several reports. Which names they are is compared afterwards.
        ASSERT_TRUE (dispatchUntil ([&] { return ! delegate.reports.empty() && delegate.reports.back().names.size() == testCase.listed.size(); }))
            << testCase.accepted.joinIntoString (",");
        std::vector<std::string> listed;
        // Cuts at the last space: "Zubi sonavex Pro 2 vm.local.:50000" becomes "Zubi sonavex Pro
        // 2".
        for (const auto& entry : delegate.reports.back().names)
            listed.push_back (entry.substr (0, entry.rfind (' ')));
        EXPECT_EQ (testCase.listed, listed) << testCase.accepted.joinIntoString (",");
    }
}

TEST_F (NetworkDiscoveryTest, CountsInstancesStillResolvingAndReportsAnEmptyListWhenTheOnlyOneIsWithdrawn)
{
    auto discovery = discover ({ "Zubi sonavex" });
    // No resolve answer has been set, so the service stays unresolved until resolveReply below,
    // and the first report has no names but a count of 1.
    announce ("Zubi sonavex");
    ASSERT_TRUE (dispatchUntil ([&] { return ! delegate.reports.empty(); }));
    EXPECT_TRUE (delegate.reports.back().names.empty());
    EXPECT_EQ (1, delegate.reports.back().numUnresolved);

    ASSERT_TRUE (library.resolveReply (0, 0, "vm.local.", 50000));
    ASSERT_TRUE (dispatchUntil ([&] { return delegate.reports.back().names.size() == 1; }));
    EXPECT_EQ (0, delegate.reports.back().numUnresolved);

    // The same name on the same interface without the add flag is the withdrawal. The empty list
    // must be reported as well, or the last report would go on naming an instrument that has left.
    announce ("Zubi sonavex", 1, 0);
    ASSERT_TRUE (dispatchUntil ([&] { return delegate.reports.back().names.empty(); }));
    EXPECT_EQ (0, delegate.reports.back().numUnresolved);
}

TEST_F (NetworkDiscoveryTest, AFailedResolutionCountsApartAndIsRetriedOnTheNextAnnouncement)
{
    auto discovery = discover ({ "Zubi sonavex" });
    library.setResolveAnswer ("Zubi sonavex", Bonjour::noSuchRecordError, "", 0);
    announce ("Zubi sonavex");
    // Asks the discovery itself, since a report carries no count of failed resolutions.
    ASSERT_TRUE (dispatchUntil ([&] { return discovery->getNumFailedResolutions() == 1; }));
    // Not counted as resolving: it must not stop the editor from connecting to another one.
    EXPECT_EQ (0, delegate.reports.back().numUnresolved);
    EXPECT_TRUE (delegate.reports.back().names.empty());

    library.setResolveAnswer ("Zubi sonavex", 0, "vm.local.", 50000);
    // The second announcement comes from another interface and starts a new resolve. Its success
    // lists the name once and takes the failure count back to 0, after two resolve calls in all.
    announce ("Zubi sonavex", 2);
    ASSERT_TRUE (dispatchUntil ([&] { return ! delegate.reports.back().names.empty(); }));
    EXPECT_EQ ((std::vector<std::string> { "Zubi sonavex vm.local.:50000" }), delegate.reports.back().names);
    EXPECT_EQ (0, discovery->getNumFailedResolutions());
    EXPECT_EQ (2, library.callCount (scriptedResolveCall));
}

TEST_F (NetworkDiscoveryTest, NothingReachesADeletedDiscovery)
{
    auto discovery = discover ({ "Zubi sonavex" });
    library.holdReplies();
    announce ("Zubi sonavex");
    // From here on a reply is under way inside the library, which is the moment at which the
    // deletion has to be tried.
    ASSERT_TRUE (library.waitUntilHeld());
    // The reply is released from a second thread because the deletion may wait for it; released on
    // this thread after the reset, it could leave both waiting for good. The pause lets the
    // deletion begin first.
    std::thread letThrough ([&] {
        std::this_thread::sleep_for (50ms);
        library.letThrough();
    });
    discovery.reset();
    letThrough.join();
    // Runs whatever was already queued for the message thread, so that a late report would show up
    // here.
    dispatchFor (300ms);
    EXPECT_TRUE (delegate.reports.empty());
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.liveReferences() == 0; }));
}

// The library reports the daemon's departure as an error on every reference it holds.
TEST_F (NetworkDiscoveryTest, ADaemonThatWentEndsEveryReferenceOnceAndABrowseOfItsOwnFindsTheInstrumentAgain)
{
    auto discovery = discover ({ "Zubi sonavex" });
    library.setResolveAnswer ("Zubi sonavex", 0, "vm.local.", 50000);
    announce ("Zubi sonavex");
    ASSERT_TRUE (dispatchUntil ([&] { return ! delegate.reports.empty() && delegate.reports.back().names.size() == 1; }));

    // Another error is the browse's own: it goes on.
    ASSERT_TRUE (library.browseReply (0, 0, 0, "", "", "", Bonjour::noSuchRecordError));
    // Leaves time for a new browse to start, if the error were taken for the daemon's departure.
    dispatchFor (600ms);
    EXPECT_EQ (1, library.callCount (scriptedBrowseCall));

    const auto reports = delegate.reports.size();
    for (const auto error : { Bonjour::unknownError, Bonjour::serviceNotRunningError })
    {
        SCOPED_TRACE (error);
        // In the first pass this is 1: the error goes to browse 0 and the new browse gets index 1.
        // In the second pass it is 2, and the error goes to browse 1.
        const auto browses = library.callCount (scriptedBrowseCall);
        ASSERT_TRUE (library.browseReply (browses - 1, 0, 0, "", "", "", error));
        ASSERT_TRUE (dispatchUntil ([&] { return library.callCount (scriptedBrowseCall) == browses + 1; }));
        // Waits, as the release may come after the new browse has started. The count must be
        // exactly 1, so a second release of the same reference fails too.
        EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.call (scriptedBrowseCall, browses - 1).deallocated == 1; }));
        // The resolve of the service it had found went with it; only the new browse is left.
        EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.liveReferences() == 1; })) << library.liveReferences();
        EXPECT_FALSE (discovery->isWaitingToBrowse());
        ASSERT_GT (delegate.reports.size(), reports);
        EXPECT_TRUE (delegate.reports.back().names.empty());

        // The instrument announced on the new browse is found.
        ASSERT_TRUE (library.browseReply (browses, Bonjour::flagAdd, 1, "Zubi sonavex"));
        ASSERT_TRUE (dispatchUntil ([&] { return delegate.reports.back().names.size() == 1; }));
    }
    // Each resolve but the last belonged to a browse that ended and was released once. The last
    // one is still held, because the discovery is alive.
    for (int i = 0; i < library.callCount (scriptedResolveCall); ++i)
        EXPECT_EQ (i + 1 < library.callCount (scriptedResolveCall) ? 1 : 0, library.call (scriptedResolveCall, i).deallocated) << i;
}

TEST (NetworkDiscoveryDaemon, ReportsTheInstrumentProgramOnceResolvedToTheLoopbackAddressUntilItStops)
{
    // Without a reachable daemon the test is skipped with the reason, not failed. It uses no
    // fixture, as the scripted library would stand in for the daemon.
    if (const auto reason = CorvaneTest::whyDnsSdDaemonIsUnreachable(); ! reason.empty())
        GTEST_SKIP() << reason;

    juce::ScopedJuceInitialiser_GUI juce;
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
    ASSERT_NE (instrument, nullptr);

    // Declared before the discovery so that it outlives it.
    RecordingDiscoveryDelegate delegate;
    Corvane::NetworkDiscovery discovery ({ "Zubi sonavex" });
    discovery.setDelegate (&delegate);

    // Instruments of other test runs may be announced too: only this port counts.
    const auto suffix = ":" + std::to_string (port);
    // Looks at the latest report only, so the same function shows both the arrival and the
    // departure. An entry must be longer than ":port" before its end is compared, which keeps the
    // start position from wrapping below zero.
    const auto entriesOnPort = [&] {
        std::vector<std::string> found;
        if (! delegate.reports.empty())
            for (const auto& entry : delegate.reports.back().names)
                if (entry.size() > suffix.size() && entry.compare (entry.size() - suffix.size(), suffix.size(), suffix) == 0)
                    found.push_back (entry);
        return found;
    };

    ASSERT_TRUE (dispatchUntil ([&] { return ! entriesOnPort().empty(); }));
    const auto entries = entriesOnPort();
    ASSERT_EQ (1u, entries.size());
    EXPECT_EQ (0u, entries[0].find ("Zubi sonavex")) << entries[0];
    // Takes what lies between the last space and the port. In "Zubi sonavex vm.local.:50000", 28
    // characters long, the space is at 12 and the suffix has 6, so 28 - 6 - 12 - 1 = 9 characters
    // from 13 on give "vm.local.".
    const auto host = entries[0].substr (entries[0].rfind (' ') + 1, entries[0].size() - suffix.size() - entries[0].rfind (' ') - 1);
    EXPECT_EQ ("127.0.0.1", CorvaneTest::resolveIpv4 (host)) << host;

    // The program is asked to end and must exit with 0; after that its entry has to disappear from
    // the reports while the discovery keeps running.
    instrument->signal (SIGTERM);
    EXPECT_EQ (0, instrument->waitForExit (CorvaneTest::eventDeadline)) << instrument->getOutput();
    EXPECT_TRUE (dispatchUntil ([&] { return entriesOnPort().empty(); }));
}
} // namespace CorvaneCommonTest
