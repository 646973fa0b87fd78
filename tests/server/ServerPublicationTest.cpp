// The server's DNS-SD announcement, over the scripted DNS-SD library.

#include "API/DNSSD/DnsSdApi.h"
#include "API/DNSSD/ServiceBrowser.h"
#include "ScriptedDnsSd.h"
#include "ServerTestFixture.h"

#include <arpa/inet.h>

#include <future>

namespace CorvaneServerTest
{
namespace
{
using CorvaneTest::ScriptedDnsSd;

// TearDown destroys the context, and the server with it, before any member of the test object
// goes. That is why the scripted library outlives the server although it belongs to the derived
// class.
class ServerPublicationTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (library.isLoaded());
        ServerTestFixture::SetUp();
    }

    // Destroyed after the fixture's server.
    ScriptedDnsSd library;
};
} // namespace

TEST_F (ServerPublicationTest, AnnouncesTheProductTypeInDomainLocalOnTheRequestPort)
{
    server().publishService ("Zubi sonavex");
    ASSERT_EQ (1, library.callCount (scriptedRegisterCall));

    const auto call = library.call (scriptedRegisterCall, 0);
    EXPECT_STREQ ("Zubi sonavex", call.name);
    EXPECT_STREQ ("_zubi-synth._tcp", call.type);
    EXPECT_STREQ ("local", call.domain);
    // The daemon's interface takes the port in network byte order. Port 5000 (0x1388) is expected
    // as 0x8813, which a little-endian machine reads as 34835.
    EXPECT_EQ (htons (static_cast<std::uint16_t> (port())), call.networkPort);
    EXPECT_EQ (0u, call.flags);
    EXPECT_EQ (0u, call.interfaceIndex);
    EXPECT_EQ (1, call.hostIsNull);
    EXPECT_EQ (1, call.txtIsNull);
    EXPECT_EQ ("Zubi sonavex", server().getPublishedServiceName());
}

TEST_F (ServerPublicationTest, ANameFoundTakenAfterTheDaemonsProbingIsGivenUpForItsNextFreeForm)
{
    server().publishService ("Zubi sonavex");
    ASSERT_EQ (1, library.callCount (scriptedRegisterCall));

    // Another instrument on the network answers the probe: the daemon refuses the name late.
    ASSERT_TRUE (library.registerReply (0, Bonjour::nameConflictError));
    // The conflict is handled on another thread, so the second registration has to be waited for.
    ASSERT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.callCount (scriptedRegisterCall) == 2; }));
    EXPECT_STREQ ("Zubi sonavex #2", library.call (scriptedRegisterCall, 1).name);
    // The refused registration is released exactly once, and the published name follows the form
    // now being tried.
    EXPECT_EQ (1, library.call (scriptedRegisterCall, 0).deallocated);
    EXPECT_EQ ("Zubi sonavex #2", server().getPublishedServiceName());

    // And so on while each form is taken; a form taken on this machine is refused at once.
    ASSERT_TRUE (library.registerReply (1, Bonjour::nameConflictError));
    ASSERT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.callCount (scriptedRegisterCall) == 3; }));
    EXPECT_STREQ ("Zubi sonavex #3", library.call (scriptedRegisterCall, 2).name);
    EXPECT_EQ ("Zubi sonavex #3", server().getPublishedServiceName());
    // Error 0 accepts the third name. After that no further registration may follow, which the
    // wait below shows by running out after 500 ms.
    ASSERT_TRUE (library.registerReply (2, 0));
    EXPECT_FALSE (ScriptedDnsSd::waitFor ([&] { return library.callCount (scriptedRegisterCall) > 3; }, 500ms));
    EXPECT_EQ (0, library.call (scriptedRegisterCall, 2).deallocated);
}

TEST_F (ServerPublicationTest, ANewServerNameWithdrawsTheAnnouncementAndAnnouncesTheNewName)
{
    // Not announced: a name change announces nothing.
    server().setServerName ("Zubi sonavex Studio");
    EXPECT_EQ (0, library.callCount (scriptedRegisterCall));

    server().publishService ("Zubi sonavex");
    // Setting the name that is already announced leaves the registration alone: the count stays at
    // 1.
    server().setServerName ("Zubi sonavex");
    EXPECT_EQ (1, library.callCount (scriptedRegisterCall));

    server().setServerName ("Zubi sonavex Studio");
    ASSERT_EQ (2, library.callCount (scriptedRegisterCall));
    // The old registration must be gone and the new one still held, or both names would stay
    // visible on the network.
    EXPECT_EQ (1, library.call (scriptedRegisterCall, 0).deallocated);
    EXPECT_STREQ ("Zubi sonavex Studio", library.call (scriptedRegisterCall, 1).name);
    EXPECT_EQ (0, library.call (scriptedRegisterCall, 1).deallocated);
}

TEST_F (ServerPublicationTest, NothingIsAnnouncedWithoutAPortOrAServiceType)
{
    // The first server has a service type but was never started; the second runs but has an empty
    // type. Either lack alone must keep the library from being called.
    Corvane::Server notStarted (*context, "_zubi-synth._tcp");
    notStarted.publishService ("Zubi sonavex");

    Corvane::Server withoutType (*context, "");
    ASSERT_NE (0, startOnFreePort (withoutType));
    withoutType.publishService ("Zubi sonavex");
    withoutType.stop();

    EXPECT_EQ (0, library.callCount (scriptedRegisterCall));
    EXPECT_EQ ("", withoutType.getPublishedServiceName());
}

TEST_F (ServerPublicationTest, StopWithdrawsTheAnnouncementBeforeSayingItQuits)
{
    server().publishService ("Zubi sonavex");
    synchroniseNotifications();

    // The result-processing thread is kept busy with a reply, so the withdrawal cannot finish yet.
    Bonjour::ServiceBrowser browser;
    // The browse gives the library something to reply to. Replies must be held before this one is
    // sent, or it would pass through and leave the thread free.
    browser.browse ("_zubi-synth._tcp", "local.");
    library.holdReplies();
    ASSERT_TRUE (library.browseReply (0, 2, 1, "Elsewhere"));
    ASSERT_TRUE (library.waitUntilHeld());

    // The stop blocks until the held reply is let through, so it needs a thread of its own while
    // this one watches the notices.
    auto stopping = std::async (std::launch::async, [this] { server().stop(); });
    // From here up to the release only EXPECT is used: an ASSERT would leave the test early, and
    // the destructor of the future would then wait for a stop that cannot finish.
    EXPECT_FALSE (waitForNotification ([] (const Notification& n) { return n.has_server_quitting(); }, 300ms));
    EXPECT_EQ (0, library.call (scriptedRegisterCall, 0).deallocated);

    library.letThrough();
    const auto quitting = waitForNotification ([] (const Notification& n) { return n.has_server_quitting(); });
    EXPECT_TRUE (quitting);
    // Waits until the stop has returned, so that the checks below see its final state.
    stopping.get();
    EXPECT_EQ (1, library.call (scriptedRegisterCall, 0).deallocated);
    EXPECT_EQ ("", server().getPublishedServiceName());
}
} // namespace CorvaneServerTest
