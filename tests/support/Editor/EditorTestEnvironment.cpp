#include "EditorTestEnvironment.h"
#include "WindowSystemEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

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

Display* atomDisplay = nullptr;

/** Xlib's own handler ends the process on any X error, and JUCE puts its own in place only in a
    standalone application, which a test program is not. A loaded X server may refuse a request
    for a window that is already gone: the error is logged with the running test, which goes on. */
int logXError (Display* display, XErrorEvent* event)
{
    char error[128] = {};
    XGetErrorText (display, event->error_code, error, sizeof (error));
    char request[128] = {};
    const auto code = std::to_string (event->request_code);
    XGetErrorDatabaseText (display, "XRequest", code.c_str(), code.c_str(), request, sizeof (request));
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::cerr << "X error, ignored: " << error << " for request " << request << " (" << code << "." << static_cast<int> (event->minor_code)
              << ") on resource 0x" << std::hex << event->resourceid << std::dec << ", serial " << event->serial;
    if (test != nullptr)
        std::cerr << ", in " << test->test_suite_name() << "." << test->name();
    std::cerr << std::endl;
    return 0;
}

/** A bare X server has no window manager, so the window-manager atoms that JUCE looks up (without
    creating them) do not exist and its property calls fail; they are created here. The connection
    stays open for the whole run, because the server forgets its atoms when its last client leaves. */
void createWindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    if (auto* display = XOpenDisplay (nullptr))
    {
        atomDisplay = display;

        for (const char* name : { "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WM_WINDOW_TYPE_COMBO", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                  "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_PID", "_NET_WM_PING", "_NET_WM_ICON",
                                  "_NET_WM_USER_TIME", "_NET_WM_ALLOWED_ACTIONS", "_NET_ACTIVE_WINDOW", "_NET_FRAME_EXTENTS",
                                  "_WIN_HINTS", "KWM_WIN_DECORATION", "_XEMBED", "_XEMBED_INFO", "WM_STATE", "WM_CHANGE_STATE",
                                  "WM_TAKE_FOCUS", "WM_PROTOCOLS", "WM_DELETE_WINDOW" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }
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
        // As in the editor program: JUCE's display lock works only with Xlib's thread support,
        // which must come before any other Xlib call.
        XInitThreads();
        XSetErrorHandler (logXError);
        createWindowManagerAtoms();
        juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        juceInitialiser.reset();

        if (atomDisplay != nullptr)
            XCloseDisplay (atomDisplay);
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
