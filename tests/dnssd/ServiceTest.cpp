// Resolving and publishing one service over the scripted library.

#include "API/DNSSD/Service.h"
#include "API/DNSSD/ServiceBrowser.h"
#include "RecordingDelegate.h"
#include "ScriptedDnsSd.h"

#include "API/DNSSD/DnsSdApi.h"
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <thread>

namespace CorvaneDnsSdTest
{
namespace
{
using CorvaneTest::ScriptedDnsSd;

// Flags 0 on every interface, for this instance.
void expectPlainCall (const ScriptedCall& call, const char* name, const char* type, const char* domain)
{
    EXPECT_EQ (0u, call.flags);
    EXPECT_EQ (0u, call.interfaceIndex);
    EXPECT_STREQ (name, call.name);
    EXPECT_STREQ (type, call.type);
    EXPECT_STREQ (domain, call.domain);
}

class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (library.isLoaded());
        service.setDelegate (&delegate);
    }

    ScriptedDnsSd library;
    RecordingDelegate delegate;
    Bonjour::Service service { "local.", "_zubi-synth._tcp.", "Zubi sonavex" };
};
} // namespace

TEST_F (ServiceTest, AResolutionFillsHostPortAndTxtBeforeItIsReported)
{
    EXPECT_FALSE (service.isResolved());
    service.resolve();
    // A resolution under way is not started again.
    service.resolve();
    ASSERT_EQ (1, library.callCount (scriptedResolveCall));

    expectPlainCall (library.call (scriptedResolveCall, 0), "Zubi sonavex", "_zubi-synth._tcp.", "local.");

    // 50000 is 0xC350: its two bytes differ, so a missing conversion shows.
    ASSERT_TRUE (library.resolveReply (0, 0, "vm.local.", 50000, std::string ("\x07model=1", 8)));
    ASSERT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.events().size() == 1; }));
    EXPECT_EQ ("resolved Zubi sonavex flag vm.local.:50000 txt=" + std::string ("\x07model=1", 8), delegate.events()[0]);
    EXPECT_TRUE (service.isResolved());

    // A finished resolution is not started again either.
    service.resolve();
    EXPECT_EQ (1, library.callCount (scriptedResolveCall));
    EXPECT_TRUE (service.resolveAndWait (0));
}

TEST_F (ServiceTest, AFailedResolutionIsReportedPrintedAndStartedAgainByTheNextResolve)
{
    ::testing::internal::CaptureStdout();
    service.resolve();
    ASSERT_TRUE (library.resolveReply (0, Bonjour::noSuchRecordError, "", 0));
    ASSERT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.events().size() == 1; }));
    EXPECT_EQ ("DNSServiceResolve Error #-65554\n", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ ("resolveFailed Zubi sonavex -65554", delegate.events()[0]);
    EXPECT_FALSE (service.isResolved());
    EXPECT_TRUE (service.hasResolveFailed());

    service.resolve();
    ASSERT_EQ (2, library.callCount (scriptedResolveCall));
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return library.call (scriptedResolveCall, 0).deallocated == 1; }));
    EXPECT_FALSE (service.hasResolveFailed());
    ASSERT_TRUE (library.resolveReply (1, 0, "vm.local.", 50000));
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return service.isResolved(); }));
}

TEST_F (ServiceTest, ResolveAndWaitReturnsOnceTheReplyArrives)
{
    library.setResolveAnswer ("Zubi sonavex", 0, "vm.local.", 50000);
    EXPECT_TRUE (service.resolveAndWait (5000));
    EXPECT_EQ ("vm.local.", service.getHost());
    EXPECT_EQ (50000, service.getPort());
}

TEST_F (ServiceTest, ResolveAndWaitGivesUpAfterItsTime)
{
    EXPECT_FALSE (service.resolveAndWait (50));
    EXPECT_EQ (1, library.callCount (scriptedResolveCall));
}

namespace
{
class ServicePublishing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (library.isLoaded());
        service->setDelegate (&delegate);
        service->publish (0);
        ASSERT_EQ (1, library.callCount (scriptedRegisterCall));
    }

    ScriptedDnsSd library;
    RecordingDelegate delegate;
    std::unique_ptr<Bonjour::Service> service = std::make_unique<Bonjour::Service> ("local", "_zubi-synth._tcp", "Zubi sonavex", 50000);
};
} // namespace

TEST_F (ServicePublishing, RegistersTheServiceWithAnEmptyTxtRecordAsNullAndZero)
{
    // Published already: nothing more is registered.
    service->publish (0);
    ASSERT_EQ (1, library.callCount (scriptedRegisterCall));

    const auto call = library.call (scriptedRegisterCall, 0);
    expectPlainCall (call, "Zubi sonavex", "_zubi-synth._tcp", "local");
    EXPECT_EQ (1, call.hostIsNull);
    EXPECT_EQ (htons (50000), call.networkPort);
    EXPECT_EQ (0, call.txtLength);
    EXPECT_EQ (1, call.txtIsNull);

    ASSERT_TRUE (library.registerReply (0, 0));
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.count ("published Zubi sonavex") == 1; }));

    // Deleting the service has withdrawn the registration by the time it returns.
    service.reset();
    EXPECT_EQ (1, library.call (scriptedRegisterCall, 0).deallocated);
    EXPECT_EQ ((std::vector<std::string> { "publishStarting Zubi sonavex", "published Zubi sonavex", "stopped Zubi sonavex" }),
               delegate.events());
}

TEST_F (ServicePublishing, AFailedRegistrationIsReported)
{
    ASSERT_TRUE (library.registerReply (0, Bonjour::nameConflictError));
    EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.count ("publishFailed Zubi sonavex -65548") == 1; }));
}
} // namespace CorvaneDnsSdTest
