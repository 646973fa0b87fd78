// An X error (a request about a window that another client has just destroyed, which an X server
// shared by many GUI tests makes likely under load) is logged, and the test program goes on.
#include "EditorTestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>

TEST (XErrors, ARequestAboutAWindowThatIsGoneIsLoggedAndTheProgramGoesOn)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";

    // As a focus check does when the focused window belongs to another program that has just
    // closed it: JUCE asks for the window's parent.
    const Window gone = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, gone);
    ::testing::internal::CaptureStderr();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (XQueryTree (display, gone, &root, &parent, &children, &count), 0);
    XSync (display, False);
    const auto log = ::testing::internal::GetCapturedStderr();
    if (children != nullptr)
        XFree (children);
    XCloseDisplay (display);

    EXPECT_NE (log.find ("X error, ignored: BadWindow"), std::string::npos) << log;
    EXPECT_NE (log.find ("XErrors.ARequestAboutAWindowThatIsGoneIsLoggedAndTheProgramGoesOn"), std::string::npos) << log;
}
