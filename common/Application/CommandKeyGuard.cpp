/*
 * Follows the keyboard focus through the desktop and adds itself as key listener to each text
 * editor that gains it. A command key that carries a printable character is then caught in
 * keyPressed before the editor can type it, and is passed to the command mappings or swallowed.
 */
#include "common/Application/CommandKeyGuard.h"

#include <algorithm>

namespace Corvane::Common
{
CommandKeyGuard::CommandKeyGuard (juce::ApplicationCommandManager& commands) : commandManager (commands)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);

    // A field focused before this guard existed is guarded too.
    globalFocusChanged (juce::Component::getCurrentlyFocusedComponent());
}

CommandKeyGuard::~CommandKeyGuard()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    // A field may outlive the guard and would otherwise keep a dangling listener; fields already
    // deleted read as null.
    for (auto& field : guarded)
        if (field != nullptr)
            field->removeKeyListener (this);
}

bool CommandKeyGuard::isCommandCharacter (const juce::KeyPress& key)
{
    return key.getModifiers().isCommandDown() && key.getTextCharacter() >= ' ';
}

void CommandKeyGuard::globalFocusChanged (juce::Component* focused)
{
    // Deleted fields are dropped at each focus change, which keeps the list from growing with dead
    // entries.
    guarded.erase (std::remove_if (guarded.begin(), guarded.end(), [] (const auto& field) { return field == nullptr; }), guarded.end());

    auto* field = dynamic_cast<juce::TextEditor*> (focused);

    if (field == nullptr
        || std::any_of (guarded.begin(), guarded.end(), [field] (const auto& known) { return known.getComponent() == field; }))
        return;

    // A field's own key listeners hear a key before the field itself does.
    field->addKeyListener (this);
    guarded.emplace_back (field);
}

bool CommandKeyGuard::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (! isCommandCharacter (key))
        return false;

    auto* window = origin != nullptr ? origin->getTopLevelComponent() : nullptr;

    if (window != nullptr && dynamic_cast<juce::DialogWindow*> (window) == nullptr && dynamic_cast<juce::AlertWindow*> (window) == nullptr)
        commandManager.getKeyMappings()->keyPressed (key, origin);

    // True even when no command matched, since false would let the field type the character.
    return true;
}
} // namespace Corvane::Common
