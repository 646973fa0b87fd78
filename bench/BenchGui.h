#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

/** JUCE's GUI, once for the whole run, on a bare X server (xvfb-run). Without a window manager
    the window-manager atoms JUCE looks up do not exist, so its property calls on a new window
    fail, and Xlib's own error handler would end the process: JUCE puts its handler in place only
    in a standalone application. The atoms are made first, on a connection kept open (the server
    forgets them when its last client leaves), and the refusals are ignored, as the editor's GUI
    tests do. */
inline void initialiseBenchGui()
{
    static const bool once = []
    {
        // JUCE's display lock works only with Xlib's thread support, which must come first.
        XInitThreads();
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        if (auto* display = XOpenDisplay (nullptr))
        {
            for (const char* name : { "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                                      "_NET_WM_PID", "_NET_WM_PING", "_NET_WM_ICON", "_NET_WM_USER_TIME", "_NET_WM_ALLOWED_ACTIONS",
                                      "_NET_ACTIVE_WINDOW", "_NET_FRAME_EXTENTS", "_XEMBED", "_XEMBED_INFO", "WM_STATE",
                                      "WM_CHANGE_STATE", "WM_TAKE_FOCUS", "WM_PROTOCOLS", "WM_DELETE_WINDOW" })
                XInternAtom (display, name, False);
            XSync (display, False);
        }
        return true;
    }();
    // Kept to the end of the process: shutting JUCE down among the other statics' destructors crashes.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (once, gui);
}
