// The loader and the program's own entry points: a missing library, a library without one
// function, and calls after the library was freed.

#include "API/DNSSD/DnsSdLibrary.h"
#include "API/DNSSD/ProcessResultHandler.h"
#include "API/DNSSD/Service.h"
#include "API/DNSSD/ServiceBrowser.h"
#include "RecordingDelegate.h"
#include "ScriptedDnsSd.h"
#include "Thread/DeletedAtShutdown.h"

#include "API/DNSSD/DnsSdApi.h"
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace CorvaneDnsSdTest
{
namespace
{
using CorvaneTest::ScriptedDnsSd;

constexpr int notRunning = Bonjour::serviceNotRunningError;

// Loads a library name that does not exist for one test, then the system's again.
class MissingDnsSdLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Bonjour::setDnsSdLibraryName ("libzubi-no-such-dnssd.so.1");
        EXPECT_FALSE (Bonjour::loadDnsSdLibrary());
    }

    void TearDown() override
    {
        Corvane::DeletedAtShutdown::deleteAll();
        Bonjour::setDnsSdLibraryName (Bonjour::systemDnsSdLibraryName);
        Bonjour::loadDnsSdLibrary();
    }
};

void ignoreBrowseReply (DNSServiceRef, DNSServiceFlags, uint32_t, DNSServiceErrorType, const char*, const char*,
                                  const char*, void*)
{
}
} // namespace

TEST_F (MissingDnsSdLibrary, EveryEntryPointAnswersItsMissingResultWithoutCallingAnything)
{
    EXPECT_EQ (-65563, notRunning);
    // A reference that would crash whatever dereferenced it.
    auto* bogus = reinterpret_cast<DNSServiceRef> (std::uintptr_t { 0x10 });
    DNSServiceRef out = nullptr;

    EXPECT_EQ (-1, DNSServiceRefSockFD (bogus));
    EXPECT_EQ (notRunning, DNSServiceProcessResult (bogus));
    DNSServiceRefDeallocate (bogus);
    EXPECT_EQ (notRunning, DNSServiceRegister (&out, 0, 0, "Zubi sonavex", "_zubi-synth._tcp", "local", nullptr, 0, 0, nullptr,
                                               nullptr, nullptr));
    EXPECT_EQ (notRunning, DNSServiceBrowse (&out, 0, 0, "_zubi-synth._tcp", "local.", &ignoreBrowseReply, nullptr));
    EXPECT_EQ (notRunning, DNSServiceResolve (&out, 0, 0, "Zubi sonavex", "_zubi-synth._tcp", "local.", nullptr, nullptr));
    EXPECT_EQ (nullptr, out);
    EXPECT_FALSE (Bonjour::isDnsSdLibraryLoaded());
}

TEST_F (MissingDnsSdLibrary, EachBrowsePrintsOnceThatTheServiceIsMissingAndFindsNothing)
{
    RecordingDelegate delegate;
    Bonjour::ServiceBrowser browser;
    browser.setDelegate (&delegate);

    for (int i = 0; i < 2; ++i)
    {
        ::testing::internal::CaptureStderr();
        browser.browse ("_zubi-synth._tcp", "local.");
        EXPECT_EQ ("mDNS service is not available.\n", ::testing::internal::GetCapturedStderr());
    }

    // Nothing watches a browse that never started.
    EXPECT_FALSE (Bonjour::ProcessResultHandler::isHandlerThreadRunning());
    browser.stop();
    EXPECT_EQ ((std::vector<std::string> { "browseStarting", "browseStarting", "browseStopped" }), delegate.events());
}

TEST (DnsSdLibraryWithoutRegister, OnlyPublishingFails)
{
    ScriptedDnsSd library (ScriptedDnsSd::Variant::withoutRegister);
    ASSERT_TRUE (library.isLoaded());

    RecordingDelegate delegate;
    delegate.resolveFound = true;
    library.setResolveAnswer ("Zubi sonavex", 0, "host.local.", 50000);
    {
        Bonjour::ServiceBrowser browser;
        browser.setDelegate (&delegate);
        browser.browse ("_zubi-synth._tcp", "local.");
        ASSERT_TRUE (library.browseReply (0, Bonjour::flagAdd, 1, "Zubi sonavex"));
        EXPECT_TRUE (ScriptedDnsSd::waitFor ([&] { return delegate.count ("resolved Zubi sonavex flag host.local.:50000 txt=") == 1; }));

        Bonjour::Service published ("local", "_zubi-synth._tcp", "Zubi sonavex", 50000);
        published.setDelegate (&delegate);
        ::testing::internal::CaptureStderr();
        published.publish (0);
        EXPECT_EQ ("mDNS service is not available.\n", ::testing::internal::GetCapturedStderr());
    }
    EXPECT_EQ (0, library.callCount (scriptedRegisterCall));
    EXPECT_EQ (0, delegate.count ("published Zubi sonavex"));
}

TEST (DnsSdLibraryUnloaded, ALateProcessResultAnswersNotRunningAndFunctionsAreBoundAgainInTheNextLibrary)
{
    auto library = std::make_unique<ScriptedDnsSd>();
    ASSERT_TRUE (library->isLoaded());

    int delivered = 0;
    DNSServiceRef reference = nullptr;
    ASSERT_EQ (Bonjour::noError,
               DNSServiceBrowse (&reference, 0, 0, "_zubi-synth._tcp", "local.",
                                 [] (DNSServiceRef, DNSServiceFlags, uint32_t, DNSServiceErrorType, const char*, const char*,
                                     const char*, void* context) { ++*static_cast<int*> (context); },
                                 &delivered));
    ASSERT_TRUE (library->browseReply (0, Bonjour::flagAdd, 1, "Zubi sonavex"));
    // The first calls bind the functions in the scripted library.
    EXPECT_EQ (Bonjour::noError, DNSServiceProcessResult (reference));
    EXPECT_EQ (1, delivered);
    DNSServiceRef registration = nullptr;
    ASSERT_EQ (Bonjour::noError, DNSServiceRegister (&registration, 0, 0, "Zubi sonavex", "_zubi-synth._tcp", "local",
                                                           nullptr, 0, 0, nullptr, nullptr, nullptr));
    DNSServiceRefDeallocate (registration);
    DNSServiceRefDeallocate (reference);

    Bonjour::unloadDnsSdLibrary();
    EXPECT_FALSE (Bonjour::isDnsSdLibraryLoaded());
    // The reference is gone with the library; the entry point must not hand it to anything.
    EXPECT_EQ (notRunning, DNSServiceProcessResult (reference));
    EXPECT_EQ (-1, DNSServiceRefSockFD (reference));

    // A library loaded next is asked afresh: one without DNSServiceRegister cannot register, even
    // though the address of the earlier library's function was known.
    library.reset();
    ScriptedDnsSd next (ScriptedDnsSd::Variant::withoutRegister);
    ASSERT_TRUE (next.isLoaded());
    EXPECT_EQ (notRunning, DNSServiceRegister (&registration, 0, 0, "Zubi sonavex", "_zubi-synth._tcp", "local", nullptr, 0, 0,
                                               nullptr, nullptr, nullptr));
    EXPECT_EQ (0, next.callCount (scriptedRegisterCall));
}
// Avahi's compatibility layer reads reply functions that it never set in an operation when its
// daemon goes; whatever an earlier allocation left there was called, and the program crashed.
TEST (SystemDnsSdLibrary, AvahisAllocationsComeZeroedThoughTheMemoryWasUsedBefore)
{
    ASSERT_TRUE (Bonjour::isDnsSdLibraryLoaded());
    void* common = ::dlopen ("libavahi-common.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (common == nullptr)
        GTEST_SKIP() << "the system's DNS-SD library is not avahi's";
    const auto allocate = reinterpret_cast<void* (*) (std::size_t)> (::dlsym (common, "avahi_malloc"));
    const auto release = reinterpret_cast<void (*) (void*)> (::dlsym (common, "avahi_free"));
    ASSERT_NE (allocate, nullptr);
    ASSERT_NE (release, nullptr);

    // Freed memory of the size of one of its operations, left full of an old reply's bytes.
    for (const std::size_t size : { 96u, 160u, 400u })
    {
        SCOPED_TRACE (size);
        auto* used = static_cast<unsigned char*> (std::malloc (size));
        std::memset (used, 0xab, size);
        std::free (used);
        auto* given = static_cast<unsigned char*> (allocate (size));
        ASSERT_NE (given, nullptr);
        EXPECT_EQ (std::count (given, given + size, 0), static_cast<std::ptrdiff_t> (size));
        release (given);
    }
    ::dlclose (common);
}
} // namespace CorvaneDnsSdTest
