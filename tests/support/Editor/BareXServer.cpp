#include "BareXServer.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

namespace CorvaneEditorTest
{
namespace
{
Display* atomDisplay = nullptr;
std::string (*describeRunningWork)() = nullptr;

/** A loaded X server may refuse a request for a window that is already gone: the error is logged
    and the program goes on. */
int logXError (Display* display, XErrorEvent* event)
{
    char error[128] = {};
    XGetErrorText (display, event->error_code, error, sizeof (error));
    char request[128] = {};
    const auto code = std::to_string (event->request_code);
    XGetErrorDatabaseText (display, "XRequest", code.c_str(), code.c_str(), request, sizeof (request));
    std::cerr << "X error, ignored: " << error << " for request " << request << " (" << code << "." << static_cast<int> (event->minor_code)
              << ") on resource 0x" << std::hex << event->resourceid << std::dec << ", serial " << event->serial;
    if (describeRunningWork != nullptr)
        if (const auto work = describeRunningWork(); ! work.empty())
            std::cerr << ", in " << work;
    std::cerr << std::endl;
    return 0;
}

void createWindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr || atomDisplay != nullptr)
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
} // namespace

void prepareBareXServer (std::string (*runningWork)())
{
    describeRunningWork = runningWork;
    // As in the editor program: JUCE's display lock works only with Xlib's thread support, which
    // must come before any other Xlib call.
    XInitThreads();
    XSetErrorHandler (logXError);
    createWindowManagerAtoms();
}

void releaseBareXServer()
{
    if (atomDisplay != nullptr)
        XCloseDisplay (atomDisplay);
    atomDisplay = nullptr;
}
} // namespace CorvaneEditorTest
