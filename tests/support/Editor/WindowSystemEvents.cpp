// Checks Xlib's queue under the display lock and, when it holds events, has the X server send a
// client message back to this process, so that new bytes make the connection readable.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowSystemEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace CorvaneEditorTest
{
void wakeForQueuedWindowSystemEvents()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    XLockDisplay (display);

    // QueuedAlready counts without reading the socket, so the check itself moves nothing more into
    // the queue.
    if (XEventsQueued (display, QueuedAlready) > 0)
    {
        // A window of no component: JUCE drops the event itself once it has woken.
        static const ::Window wakeWindow = XCreateWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, InputOnly,
                                                          CopyFromParent, 0, nullptr);
        XEvent wake {};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = wakeWindow;
        wake.xclient.message_type = XInternAtom (display, "CORVANE_TEST_WAKE", False);
        wake.xclient.format = 32;
        // With an empty event mask, the server delivers to the client that created the window:
        // this process.
        XSendEvent (display, wakeWindow, False, NoEventMask, &wake);
        XFlush (display);
    }

    XUnlockDisplay (display);
}
} // namespace CorvaneEditorTest
