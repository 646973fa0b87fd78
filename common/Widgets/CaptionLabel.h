#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** Sets up a caption label of an editor panel: plain font of height 11, the text (without
    notification), the justification, no border; made visible and added to the parent. */
void setUpCaptionLabel (juce::Component& parent, juce::Label& label, const juce::String& text, juce::Justification justification);
} // namespace Corvane::Common
