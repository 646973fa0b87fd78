// The browser over the scripted library: announcements per interface, removals, errors, a fresh
// browse, and replies that arrive after stop.

#include "API/DNSSD/ProcessResultHandler.h"
#include "API/DNSSD/Service.h"
#include "API/DNSSD/ServiceBrowser.h"
#include "RecordingDelegate.h"
#include "ScriptedDnsSd.h"
#include "Thread/DeletedAtShutdown.h"

#include "API/DNSSD/DnsSdApi.h"
#include <gtest/gtest.h>

#include <thread>

namespace CorvaneDnsSdTest
{
namespace
{
using CorvaneTest::ScriptedDnsSd;
using Events = std::vector<std::string>;

constexpr unsigned add = Bonjour::flagAdd;
// A reply without the add flag is a withdrawal, so no separate flag is needed.
constexpr unsigned withdraw = 0;

// Starts one browse on the scripted library before each test. That browse has index 0 in the
// library's calls, and its "browseStarting" is already in the delegate's log, so expected event
// totals begin at 1.
class ServiceBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (library.isLoaded());
        // Set before browsing, otherwise "browseStarting" would go unrecorded.
        browser.setDelegate (&delegate);
        browser.browse ("_zubi-synth._tcp", "local.");
        ASSERT_EQ (1, library.callCount (scriptedBrowseCall));
    }

    // Sends the replies in order and waits until the browser has taken them all.
    void reply (const std::vector<std::tuple<unsigned, unsigned, std::string>>& replies, std::size_t expectedEvents)
    {
        for (const auto& [flags, interfaceIndex, name] : replies)
            ASSERT_TRUE (library.browseReply (0, flags, interfaceIndex, name));
        // expectedEvents is the total since the fixture began, not the number these replies add.
        // The wait accepts more than that, and the exact comparison after the pause catches any
        // surplus.
        EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.events().size() >= expectedEvents; }));
        // Nothing more arrives.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_EQ (expectedEvents, delegate.events().size());
    }

    // Members are destroyed in reverse order: the browser goes first, while the delegate it
    // reports to and the library it calls still exist.
    ScriptedDnsSd library;
    RecordingDelegate delegate;
    Bonjour::ServiceBrowser browser;
};
} // namespace

TEST_F (ServiceBrowserTest, BrowsesEveryInterfaceForTheTypeAndDomain)
{
    const auto call = library.call (scriptedBrowseCall, 0);
    EXPECT_EQ (0u, call.flags);
    // Interface index 0 means any interface in the DNS-SD API.
    EXPECT_EQ (0u, call.interfaceIndex);
    EXPECT_STREQ ("_zubi-synth._tcp", call.type);
    EXPECT_STREQ ("local.", call.domain);
    EXPECT_EQ ((Events { "browseStarting" }), delegate.events());
}

TEST_F (ServiceBrowserTest, AServiceOnTwoInterfacesIsFoundOnceAndRemovedAfterBothWithdrawals)
{
    // Three replies give only one new event. The add on interface 1 reports the service, the add
    // on 2 is silent, and the withdrawal on 1 is silent because 2 still announces it.
    reply ({ { add, 1, "Zubi sonavex" }, { add, 2, "Zubi sonavex" }, { withdraw, 1, "Zubi sonavex" } }, 2);
    EXPECT_EQ ((Events { "browseStarting", "found Zubi sonavex" }), delegate.events());

    reply ({ { withdraw, 2, "Zubi sonavex" } }, 3);
    EXPECT_EQ ("removed Zubi sonavex", delegate.events().back());

    // Announced again after its removal, it is a new service and is found again.
    reply ({ { add, 1, "Zubi sonavex" } }, 4);
    EXPECT_EQ ("found Zubi sonavex", delegate.events().back());
}

TEST_F (ServiceBrowserTest, InstancesDifferingInNameTypeOrDomainAreSeparateServices)
{
    ASSERT_TRUE (library.browseReply (0, add, 1, "Zubi sonavex"));
    ASSERT_TRUE (library.browseReply (0, add, 1, "zubi sonavex"));
    // Sent directly because the reply helper passes only flags, interface and name, not a type or
    // domain.
    ASSERT_TRUE (library.browseReply (0, add, 1, "Zubi sonavex", "_zubi-synth._tcp.", "other."));
    ASSERT_TRUE (library.browseReply (0, add, 1, "Zubi sonavex", "_other._tcp.", "local."));
    // Five events are "browseStarting" and four finds. The log holds names only, so the three
    // services that differ just in type or domain all read "found Zubi sonavex".
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.events().size() == 5; }));
    EXPECT_EQ (3, delegate.count ("found Zubi sonavex"));
    EXPECT_EQ (1, delegate.count ("found zubi sonavex"));
}

TEST_F (ServiceBrowserTest, AWithdrawalOfAnUnknownInstanceIsReportedAsARemoval)
{
    // The browser passes the removal on even though no "found" came before it, so a delegate must
    // cope with a service it has never seen.
    reply ({ { withdraw, 1, "Never seen" } }, 2);
    EXPECT_EQ ("removed Never seen", delegate.events().back());
}

TEST_F (ServiceBrowserTest, AnErrorIsReportedAndBrowsingGoesOn)
{
    ASSERT_TRUE (library.browseReply (0, add, 3, "", "", "", Bonjour::unknownError));
    reply ({ { add, 1, "Zubi sonavex" } }, 3);
    EXPECT_EQ ((Events { "browseStarting", "browseFailed -65537", "found Zubi sonavex" }), delegate.events());
    // The error leaves the browse reference open, which is why the add that follows still arrives.
    EXPECT_EQ (0, library.call (scriptedBrowseCall, 0).deallocated);
}

TEST_F (ServiceBrowserTest, BrowsingAgainEndsTheEarlierBrowseAndForgetsItsServices)
{
    reply ({ { add, 1, "Zubi sonavex" } }, 2);
    browser.browse ("_zubi-synth._tcp", "local.");
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.call (scriptedBrowseCall, 0).deallocated == 1; }));

    // The earlier service is forgotten: the same instance counts as new on the new browse.
    ASSERT_TRUE (library.browseReply (1, add, 1, "Zubi sonavex"));
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.count ("found Zubi sonavex") == 2; }));
    // Forgetting is silent: a delegate that keeps its own list gets no removals when a browse is
    // restarted.
    EXPECT_EQ (0, delegate.count ("removed Zubi sonavex"));
}

TEST_F (ServiceBrowserTest, AfterStopALateReplyReachesNobody)
{
    // The reply is already inside DNSServiceProcessResult when the browser stops.
    library.holdReplies();
    ASSERT_TRUE (library.browseReply (0, add, 1, "Zubi sonavex"));
    // Without this wait the browser could stop before the reply was being processed, and the late
    // delivery would not be exercised.
    ASSERT_TRUE (library.waitUntilHeld());
    browser.stop();
    library.letThrough();

    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.call (scriptedBrowseCall, 0).deallocated == 1; }));
    // No "found" appears although the reply was let through after the stop.
    EXPECT_EQ ((Events { "browseStarting", "browseStopped" }), delegate.events());
    // Stopping again does nothing.
    browser.stop();
    EXPECT_EQ (2u, delegate.events().size());
}

TEST_F (ServiceBrowserTest, NoHandlerOrThreadOutlivesShutdown)
{
    // Makes the delegate start a resolve from within serviceFound, so a second reference is open
    // besides the browse. No answer is scripted for it, so the log stays at two events.
    delegate.resolveFound = true;
    reply ({ { add, 1, "Zubi sonavex" } }, 2);
    ASSERT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.callCount (scriptedResolveCall) == 1; }));
    // Shows that the thread did run, so that its absence after deleteAll means something.
    EXPECT_TRUE (Bonjour::ProcessResultHandler::isHandlerThreadRunning());

    browser.stop();
    Corvane::DeletedAtShutdown::deleteAll();
    EXPECT_FALSE (Bonjour::ProcessResultHandler::isHandlerThreadRunning());
    // The browse is deallocated; the service's resolver goes with the browser's services.
    EXPECT_EQ (1, library.call (scriptedBrowseCall, 0).deallocated);
    // Two references were opened, browse and resolve; with the browse gone, the resolver's is the
    // one left while the browser still exists.
    EXPECT_EQ (1, library.liveReferences());
}
} // namespace CorvaneDnsSdTest
