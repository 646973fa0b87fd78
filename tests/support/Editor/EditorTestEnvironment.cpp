#include "EditorTestEnvironment.h"
#include "BareXServer.h"
#include "WindowSystemEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace CorvaneEditorTest
{
namespace
{
juce::File temporaryHome;

/** The running test, for the log line of an X error. */
std::string runningTest()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr ? std::string (test->test_suite_name()) + "." + test->name() : std::string();
}

/** JUCE's message manager on the thread that runs the tests, and a HOME of the test run's own so
    that settings never touch the user's. */
class EditorTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        temporaryHome = juce::File::createTempFile ("home");
        temporaryHome.createDirectory();
        ::setenv ("HOME", temporaryHome.getFullPathName().toRawUTF8(), 1);
        prepareBareXServer (runningTest);
        juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        juceInitialiser.reset();
        releaseBareXServer();
        temporaryHome.deleteRecursively();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
};

[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment (new EditorTestEnvironment());
} // namespace

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        wakeForQueuedWindowSystemEvents();
    }

    return true;
}

void handlePostedMessages()
{
    // The queue is handled in order: a marker posted now runs after everything before it.
    for (int round = 0; round < 2; ++round)
    {
        auto handled = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([handled] { handled->store (true); });
        runMessageLoopUntil ([handled] { return handled->load(); });
    }
}

void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) std::max (milliseconds, 0);

    do
    {
        const auto left = (int) (end - std::min (end, juce::Time::getMillisecondCounter()));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (std::min (left, 5));
        wakeForQueuedWindowSystemEvents();
    } while (juce::Time::getMillisecondCounter() < end);
}

juce::File getTemporaryHome()
{
    return temporaryHome;
}
} // namespace CorvaneEditorTest
