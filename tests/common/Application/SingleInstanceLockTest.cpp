// One instance per user: the lock file of a folder of the user's own, and the FIFO beside it
// through which a later start reaches the holder.
#include "EditorTestEnvironment.h"
#include "TemporaryFolder.h"

#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CorvaneEditorTest
{
using Corvane::Platform::SingleInstanceLock;

TEST (SingleInstanceLock, ALaterStartIsRefusedAndReachesTheHolderWhileAnotherFolderHasItsOwn)
{
    CorvaneTest::TemporaryFolder home, otherHome;
    const auto lockFile = juce::File (home.path().string()).getChildFile ("ZUBI/sonavex/Editor.lock");
    juce::StringArray heard;

    auto holder = std::make_unique<SingleInstanceLock> (lockFile, [&heard] (const juce::String& line) { heard.add (line); });
    ASSERT_TRUE (holder->isHeld());
    struct stat status {};
    ASSERT_EQ (::stat (holder->getWakeFile().getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISFIFO (status.st_mode));
    EXPECT_EQ (status.st_mode & 0777, 0600u);

    {
        SingleInstanceLock later (lockFile, nullptr);
        EXPECT_FALSE (later.isHeld());
        EXPECT_TRUE (later.tellRunningInstance ("--open a\nb"));
        EXPECT_TRUE (later.tellRunningInstance (""));
    }
    EXPECT_TRUE (runMessageLoopUntil ([&] { return heard.size() == 2; }));
    EXPECT_EQ (heard, (juce::StringArray { "--open a b", "" }));

    SingleInstanceLock elsewhere (juce::File (otherHome.path().string()).getChildFile ("ZUBI/sonavex/Editor.lock"), nullptr);
    EXPECT_TRUE (elsewhere.isHeld());

    // Once the holder has gone the next start holds the lock, and the FIFO went with the holder.
    holder.reset();
    EXPECT_FALSE (lockFile.withFileExtension ("wake").exists());
    SingleInstanceLock next (lockFile, nullptr);
    EXPECT_TRUE (next.isHeld());
}

TEST (SingleInstanceLock, AHolderThatDoesNotListenIsToldNothingAndTheNextHolderReplacesItsFifo)
{
    CorvaneTest::TemporaryFolder home;
    const auto lockFile = juce::File (home.path().string()).getChildFile ("Editor.lock");
    const auto wake = lockFile.withFileExtension ("wake");
    ASSERT_TRUE (lockFile.create());
    // Another program holds the lock and left a FIFO nobody reads (it died, or is still starting).
    ASSERT_EQ (::mkfifo (wake.getFullPathName().toRawUTF8(), 0600), 0);
    const int other = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR);
    ASSERT_GE (other, 0);
    ASSERT_EQ (::flock (other, LOCK_EX), 0);

    {
        SingleInstanceLock later (lockFile, nullptr);
        EXPECT_FALSE (later.isHeld());
        EXPECT_FALSE (later.tellRunningInstance ("x")) << "no reader: nothing is written, nothing waits";
    }

    ::close (other);
    juce::StringArray heard;
    SingleInstanceLock holder (lockFile, [&heard] (const juce::String& line) { heard.add (line); });
    ASSERT_TRUE (holder.isHeld());
    SingleInstanceLock later (lockFile, nullptr);
    EXPECT_TRUE (later.tellRunningInstance ("x"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return heard.size() == 1; }));
}
} // namespace CorvaneEditorTest
