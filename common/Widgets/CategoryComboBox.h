#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** A combo box of sound categories, its text shown through the look-and-feel's cached-glyph label.
    Stand-in: the metadata editor's issue completes it. */
class CategoryComboBox : public juce::ComboBox
{
public:
    /** An empty box named name. */
    explicit CategoryComboBox (const juce::String& name = {});
};
} // namespace Corvane::Common
