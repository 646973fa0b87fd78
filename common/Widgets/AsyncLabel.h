#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** A label whose text worker threads change only through a hand-over to the message thread
    (the owner's `setStatusTextAsync`); it has no behaviour of its own. */
class AsyncLabel : public juce::Label
{
public:
    /** A label named name. */
    explicit AsyncLabel (const juce::String& name = {}) : juce::Label (name) {}
};
} // namespace Corvane::Common
