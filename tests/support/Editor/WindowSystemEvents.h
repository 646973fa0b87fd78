#pragma once

namespace CorvaneEditorTest
{
/** JUCE reads X events when the server's socket turns readable, but any round trip to the server
    (a pointer query, a sync) moves the events that arrived meanwhile into Xlib's own queue, where
    they wait for the next byte from the server. A test whose pointer stands still sends none: its
    click would wait for ever. When Xlib holds events, this sends the process an event of its own,
    so that the loop wakes and handles them all in order. */
void wakeForQueuedWindowSystemEvents();
} // namespace CorvaneEditorTest
