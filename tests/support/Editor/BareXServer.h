#pragma once

// Kept free of Xlib's headers: its macros (Status, None, Bool) clash with names that JUCE's and
// protobuf's headers use.

#include <string>

namespace CorvaneEditorTest
{
/** Readies Xlib for JUCE's windows on a bare X server (xvfb-run, no window manager); call once,
    before JUCE's GUI starts. Xlib's own error handler would end the process on the first refused
    request, and JUCE puts its own in place only in a standalone application: errors are logged
    instead, with what `runningWork` (when given) names. The window-manager atoms that JUCE looks
    up without creating them are created, on a connection kept open until `releaseBareXServer`,
    because the server forgets its atoms when its last client leaves. */
void prepareBareXServer (std::string (*runningWork)() = nullptr);

/** Closes the connection that keeps the atoms; after JUCE's GUI has shut down. */
void releaseBareXServer();
} // namespace CorvaneEditorTest
