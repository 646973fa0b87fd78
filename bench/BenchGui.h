#pragma once

#include "BareXServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's GUI, once for the whole run, on a bare X server (xvfb-run): Xlib is readied first as in
    the editor's GUI tests, so that a window such as "Please wait..." does not end the process. */
inline void initialiseBenchGui()
{
    static const bool prepared = []
    {
        CorvaneEditorTest::prepareBareXServer();
        return true;
    }();
    // Kept to the end of the process: shutting JUCE down among the other statics' destructors crashes.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (prepared, gui);
}
