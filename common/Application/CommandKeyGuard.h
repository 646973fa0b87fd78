#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Corvane::Common
{
/** Keeps command keys out of text fields. A text field types every key that carries a printable
    character, and under X11 Ctrl+1 or Ctrl+comma carry one ("1", ","): such a key goes to the
    application's key mappings instead, as the keys that carry none already do from a field of the
    main window or a set-list window, whichever text field has the keyboard focus. From a field of
    a dialog or alert window, which hands no key to the mappings, it goes nowhere. */
class CommandKeyGuard : private juce::FocusChangeListener, private juce::KeyListener
{
public:
    /** Guards every text field that gains the focus from now on, handing keys to commands. */
    explicit CommandKeyGuard (juce::ApplicationCommandManager& commands);
    /** Leaves the text fields it guards. */
    ~CommandKeyGuard() override;

    /** Whether a text field would type this key although the command modifier is down. */
    static bool isCommandCharacter (const juce::KeyPress& key);

private:
    void globalFocusChanged (juce::Component* focused) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    juce::ApplicationCommandManager& commandManager;
    std::vector<juce::Component::SafePointer<juce::TextEditor>> guarded;

    JUCE_DECLARE_NON_COPYABLE (CommandKeyGuard)
};
} // namespace Corvane::Common
