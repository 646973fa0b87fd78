// The editor program itself, started as a user starts it beside the test instrument: one instance
// per user, and a window that fits a small display. The editors browse for instruments, so the
// tests take the DNS-SD daemon's turn.
#include "EditorTestEnvironment.h"
#include "InstrumentProcess.h"
#include "PointerLock.h"
#include "ProgramWindows.h"
#include "SizedXServer.h"
#include "Snapshots.h"
#include "TemporaryFolder.h"
#include "TestInstrumentFixture.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace CorvaneEditorTest
{
namespace
{
using namespace std::chrono_literals;
using CorvaneTest::InstrumentProcess;

constexpr const char* title = "sonavex Editor Librarian";

/** The editor program on display with home as HOME, pointed at the instrument's port. */
std::unique_ptr<InstrumentProcess> startEditor (const std::string& display, const CorvaneTest::TemporaryFolder& home, int instrumentPort)
{
    std::vector<std::string> environment { "DISPLAY=" + display, "HOME=" + home.path().string(),
                                           "ZUBI_INSTRUMENT_PORT=" + std::to_string (instrumentPort) };
#if defined(__SANITIZE_ADDRESS__)
    // The X libraries that the toolkit opens at run time and closes at the end leave blocks the
    // leak check can no longer name; the editor's own code is leak-checked in the in-process suites.
    const char* options = std::getenv ("ASAN_OPTIONS");
    environment.push_back ("ASAN_OPTIONS=" + (options != nullptr ? std::string (options) + ":" : std::string()) + "detect_leaks=0");
#endif
    return std::make_unique<InstrumentProcess> (InstrumentProcess::editorPath(), std::vector<std::string> {}, environment);
}

/** The editor's main window once it is shown, and the condition holds for it; seen receives the
    bounds it had last. */
std::optional<ProgramWindow> waitForMainWindow (const std::string& display, InstrumentProcess& editor,
                                                const std::function<bool (const ProgramWindow&)>& condition = {},
                                                juce::Rectangle<int>* seen = nullptr)
{
    std::optional<ProgramWindow> window;
    CorvaneTest::waitFor ([&]
                          {
                              const auto windows = findProgramWindows (display, editor.getPid(), title);
                              if (windows.size() == 1 && seen != nullptr)
                                  *seen = windows.front().bounds;
                              if (windows.size() == 1 && (! condition || condition (windows.front())))
                                  window = windows.front();
                              return window.has_value() || editor.waitForExit (0ms).has_value();
                          });
    return window;
}

/** Runs a command on display and waits for it; its exit status. */
int runOn (const std::string& display, const juce::String& command)
{
    juce::ChildProcess process;
    if (! process.start ("env DISPLAY=" + juce::String (display) + " " + command))
        return -1;
    process.waitForProcessToFinish (60000);
    return (int) process.getExitCode();
}

/** Quits the editor as a keyboard break does, and answers its exit status. */
std::optional<int> quit (InstrumentProcess& editor)
{
    editor.signal (SIGINT);
    return editor.waitForExit (CorvaneTest::eventDeadline);
}
} // namespace

TEST (EditorProgramDaemon, ASecondStartOfTheSameUserBringsTheRunningEditorForwardAndEndsWhileAnotherHomeRunsItsOwn)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    ASSERT_FALSE (InstrumentProcess::editorPath().empty());
    const PointerLock pointer; // the keyboard focus is the display's
    const auto display = getTestDisplay();

    CorvaneTest::TemporaryFolder home, otherHome;
    auto first = startEditor (display, home, instrument.getPort());
    const auto firstWindow = waitForMainWindow (display, *first);
    ASSERT_TRUE (firstWindow.has_value()) << first->getOutput();
    // The lock and the FIFO to its holder are in the user's settings folder.
    const auto settings = home.path() / ".config" / "ZUBI" / "sonavex";
    EXPECT_TRUE (std::filesystem::is_regular_file (settings / "sonavex Editor Librarian.lock"));
    EXPECT_TRUE (std::filesystem::is_fifo (settings / "sonavex Editor Librarian.wake"));

    // Another HOME is another user as far as the lock goes: it runs beside the first.
    auto other = startEditor (display, otherHome, instrument.getPort());
    const auto otherWindow = waitForMainWindow (display, *other);
    ASSERT_TRUE (otherWindow.has_value()) << other->getOutput();
    ASSERT_EQ (runOn (display, "xdotool windowfocus --sync " + juce::String (otherWindow->id)), 0);
    ASSERT_EQ (getFocusedWindow (display), otherWindow->id);

    auto second = startEditor (display, home, instrument.getPort());
    const auto status = second->waitForExit (CorvaneTest::eventDeadline);
    ASSERT_TRUE (status.has_value());
    EXPECT_EQ (*status, 0);
    EXPECT_NE (second->getOutput().find (std::string (title) + " is already running for this user: its window is brought to the front."),
               std::string::npos)
        << second->getOutput();
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return getFocusedWindow (display) == firstWindow->id; }))
        << "focus on 0x" << std::hex << getFocusedWindow (display);
    EXPECT_FALSE (first->waitForExit (0ms).has_value()) << first->getOutput();

    EXPECT_EQ (quit (*other), 0) << other->getOutput();
    EXPECT_EQ (quit (*first), 0) << first->getOutput();
    EXPECT_FALSE (std::filesystem::exists (settings / "sonavex Editor Librarian.wake"));

    // Once the first has quit, the user's next start is the running one.
    auto third = startEditor (display, home, instrument.getPort());
    EXPECT_TRUE (waitForMainWindow (display, *third).has_value()) << third->getOutput();
    EXPECT_EQ (quit (*third), 0) << third->getOutput();
}

TEST (EditorProgramDaemon, OnA1366x768DisplayTheWindowStaysInsideAndItsContentScrolls)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    ASSERT_FALSE (InstrumentProcess::editorPath().empty());
    SizedXServer server (1366, 768);
    ASSERT_TRUE (server.isRunning()) << server.getOutput();
    const auto& display = server.getDisplay();
    const auto screen = getScreenArea (display);
    ASSERT_EQ (screen, juce::Rectangle<int> (1366, 768));
    CorvaneTest::TemporaryFolder home;

    {
        // A first start picks the largest zoom that fits: 70 %, whose content is 980 wide.
        auto editor = startEditor (display, home, instrument.getPort());
        juce::Rectangle<int> seen;
        const auto window = waitForMainWindow (display, *editor, [&] (const ProgramWindow& w) { return w.bounds.getWidth() == 980; }, &seen);
        ASSERT_TRUE (window.has_value()) << seen.toString() << "\n" << editor->getOutput();
        EXPECT_TRUE (screen.contains (window->bounds)) << window->bounds.toString();
        EXPECT_EQ (quit (*editor), 0) << editor->getOutput();
    }

    // The choice is this display's, not the user's: nothing is kept of it.
    const auto settingsFile = home.path() / ".config" / "ZUBI" / "sonavex" / "sonavex Editor Librarian.preferences";
    auto settings = juce::parseXML (juce::File (settingsFile.string()));
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getChildByAttribute ("name", "MainWindowScale"), nullptr);

    // A zoom the user chose on a larger display: the window fills the screen and its viewport scrolls.
    settings->createNewChildElement ("VALUE")->setAttribute ("name", "MainWindowScale");
    settings->getChildByAttribute ("name", "MainWindowScale")->setAttribute ("val", 150);
    ASSERT_TRUE (settings->writeTo (juce::File (settingsFile.string())));

    auto editor = startEditor (display, home, instrument.getPort());
    juce::Rectangle<int> seen;
    const auto window = waitForMainWindow (display, *editor, [&] (const ProgramWindow& w) { return w.bounds == screen; }, &seen);
    ASSERT_TRUE (window.has_value()) << seen.toString() << "\n" << editor->getOutput();
    CorvaneTest::waitFor ([] { return false; }, 1000); // the first paint

    const auto before = captureScreen (display, screen);
    ASSERT_TRUE (before.isValid());
    // A click into the vertical scroll bar's track below its thumb pages the content up.
    const auto track = window->bounds.getBottomRight() - juce::Point<int> (6, 40);
    ASSERT_EQ (runOn (display, "xdotool mousemove --sync " + juce::String (track.x) + " " + juce::String (track.y) + " click 1"), 0);
    juce::Image after;
    EXPECT_TRUE (CorvaneTest::waitFor ([&]
                                       {
                                           after = captureScreen (display, screen);
                                           const auto top = screen.withHeight (200);
                                           for (int y = top.getY(); y < top.getBottom(); y += 4)
                                               for (int x = top.getX(); x < top.getRight(); x += 4)
                                                   if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
                                                       return true;
                                           return false;
                                       }));

    keepSnapshot (before, "EditorWindowOn1366x768AtZoom150");
    keepSnapshot (after, "EditorWindowOn1366x768Scrolled");

    EXPECT_EQ (quit (*editor), 0) << editor->getOutput();
}
TEST (EditorProgram, WithoutADisplayToOpenItSaysWhyAndEndsWithStatusOne)
{
    ASSERT_FALSE (InstrumentProcess::editorPath().empty());
    // A display number no server answers, as a stale DISPLAY over ssh names one.
    int number = 99;
    while (std::filesystem::exists ("/tmp/.X11-unix/X" + std::to_string (number)) || std::filesystem::exists ("/tmp/.X" + std::to_string (number) + "-lock"))
        ++number;
    const auto display = ":" + std::to_string (number);

    CorvaneTest::TemporaryFolder home;
    const struct
    {
        const char* setting;
        std::vector<std::string> unsetBy; // the program that starts the editor without DISPLAY
        std::string display;
        std::string says;
    } cases[] = {
        { "a stale DISPLAY", {}, display, "cannot open the display " + display },
        { "DISPLAY unset", { "/usr/bin/env", "-u", "DISPLAY" }, "", "no display is set" },
        { "DISPLAY empty", {}, "", "no display is set" },
    };

    for (const auto& c : cases)
    {
        std::vector<std::string> environment { "HOME=" + home.path().string() };
        if (c.unsetBy.empty())
            environment.push_back ("DISPLAY=" + c.display);
        auto arguments = c.unsetBy;
        arguments.push_back (InstrumentProcess::editorPath());
        InstrumentProcess editor (arguments.front(), { arguments.begin() + 1, arguments.end() }, environment);
        const auto status = editor.waitForExit (CorvaneTest::eventDeadline);
        ASSERT_TRUE (status.has_value()) << c.setting << ": " << editor.getOutput();
        EXPECT_EQ (*status, 1) << c.setting << ": " << editor.getOutput();
        EXPECT_NE (editor.getOutput().find (c.says), std::string::npos) << c.setting << ": " << editor.getOutput();
        EXPECT_EQ (editor.getOutput().find (":0.0"), std::string::npos) << c.setting << " names a display nobody gave: " << editor.getOutput();
    }
}
} // namespace CorvaneEditorTest
