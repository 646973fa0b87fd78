#pragma once

// Another program's windows as the X server holds them, for tests that run the editor program:
// read with Xlib on a display named by the test (kept free of Xlib's headers, as BareXServer.h).

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

#include <sys/types.h>

namespace CorvaneEditorTest
{
/** A shown top-level window of a program. */
struct ProgramWindow
{
    unsigned long id = 0;          ///< the X window
    juce::Rectangle<int> bounds;   ///< on the screen
    std::string title;
};

/** The shown top-level windows of process pid on display (":N") whose title holds titlePart;
    menus and tooltips (override-redirect windows) are left out. */
std::vector<ProgramWindow> findProgramWindows (const std::string& display, pid_t pid, const std::string& titlePart);

/** The top-level window that has the keyboard focus (itself or a window inside it) on display,
    or 0. */
unsigned long getFocusedWindow (const std::string& display);

/** The size of display's screen. */
juce::Rectangle<int> getScreenArea (const std::string& display);

/** What display shows in area, as an image (empty when it cannot be read). */
juce::Image captureScreen (const std::string& display, juce::Rectangle<int> area);

/** The test's own display (DISPLAY). */
std::string getTestDisplay();
} // namespace CorvaneEditorTest
