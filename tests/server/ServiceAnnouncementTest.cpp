// The server's DNS-SD announcement on the machine's daemon, which scripts/test runs on the loopback
// interface only. Skipped when no daemon answers.

#include "Server/ServiceAnnouncement.h"

#include "DnsSdDaemon.h"
#include "FreePort.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace
{
int countListed (const std::string& type, const std::string& fragment)
{
    int count = 0;
    for (const auto& line : CorvaneTest::browseDaemon ("-pt " + type))
        count += line.find (fragment) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace

TEST (ServiceAnnouncementDaemon, ATakenNameIsAnnouncedInItsNextFreeFormAndWithdrawnWithIt)
{
    if (const auto reason = CorvaneTest::whyDnsSdDaemonIsUnreachable(); ! reason.empty())
        GTEST_SKIP() << reason;

    const std::string type = "_zubi-synth._tcp";
    const auto name = "Zubi announcement " + std::to_string (::getpid());
    const auto port = [] { return static_cast<std::uint16_t> (CorvaneTest::freeLoopbackPort()); };

    auto first = std::make_unique<Corvane::ServiceAnnouncement> (type, name, port());
    // A taken name is said to be taken, not that the service is missing.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto second = std::make_unique<Corvane::ServiceAnnouncement> (type, name, port());
    const auto errors = ::testing::internal::GetCapturedStderr();
    const auto said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ (errors.find ("mDNS service is not available"), std::string::npos) << errors;
    EXPECT_NE (said.find ("DNS-SD: the name \"" + name + "\" is taken; trying \"" + name + " #2\""), std::string::npos) << said;
    auto third = std::make_unique<Corvane::ServiceAnnouncement> (type, name, port());
    EXPECT_EQ (first->getAnnouncedName(), name);
    EXPECT_EQ (second->getAnnouncedName(), name + " #2");
    EXPECT_EQ (third->getAnnouncedName(), name + " #3");
    EXPECT_EQ (third->getRequestedName(), name);

    // avahi-browse writes a space in a name as "\032".
    std::string listed = name;
    for (std::size_t at; (at = listed.find (' ')) != std::string::npos;)
        listed.replace (at, 1, "\\032");
    int count = 0;
    for (int attempt = 0; attempt < 50 && (count = countListed (type, listed)) < 3; ++attempt)
        ::usleep (200000);
    EXPECT_EQ (count, 3);

    // The requested name, once free again, is taken as it is.
    first.reset();
    auto fourth = std::make_unique<Corvane::ServiceAnnouncement> (type, name, port());
    EXPECT_EQ (fourth->getAnnouncedName(), name);
}
