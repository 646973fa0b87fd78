#pragma once

// JUCE's on-screen MIDI keyboard. Its module comes with the audio-device and audio-file modules,
// which the editor's JUCE library leaves out, so the keyboard's two sources are built on their own
// (JuceMidiKeyboard.cpp) against the modules the library has.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_utils/gui/juce_KeyboardComponentBase.h>
#include <juce_audio_utils/gui/juce_MidiKeyboardComponent.h>
