#pragma once

#include "common/Librarian/DelayedAction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
/** The search field of a database list: a magnifier icon, a one-line text field showing
    "Search" while empty, and a clear button. Typed text reaches the list's model 200 ms after the
    last keystroke; clearing applies at once. */
class DatabaseSearchComponent : public juce::Component,
                                public juce::TextEditor::Listener,
                                public juce::Button::Listener
{
public:
    /** The delay between the last keystroke and the search. */
    static constexpr int searchDelayMs = 200;

    /** A search field for `list` (a `DatabaseListComponent`; a list that goes is ignored). */
    explicit DatabaseSearchComponent (juce::Component& list);
    /** Stops the timer. */
    ~DatabaseSearchComponent() override;

    /** Shows the text and applies it at once. */
    void setSearchText (const juce::String& text);
    /** Hands the field's text to the list's model now and stops a pending search. */
    void applySearch();

    /** The text field. */
    juce::TextEditor& getEditor() noexcept { return *editor; }
    /** The clear button. */
    juce::Button& getClearButton() noexcept { return *clearButton; }
    /** The magnifier icon. */
    juce::Button& getMagnifier() noexcept { return *magnifier; }

    /** Restarts the 200 ms search delay. */
    void textEditorTextChanged (juce::TextEditor&) override;
    /** Nothing. */
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    /** Nothing. */
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    /** Repaints. */
    void textEditorFocusLost (juce::TextEditor&) override;
    /** The clear button: empties the field and applies the empty search at once. */
    void buttonClicked (juce::Button* button) override;

    /** The text-editor background with a one-pixel outline. */
    void paint (juce::Graphics& g) override;
    /** The icons centred in the squares at the two ends, the field between them. */
    void resized() override;

private:
    std::unique_ptr<juce::TextEditor> editor;
    std::unique_ptr<juce::DrawableButton> clearButton;
    std::unique_ptr<juce::DrawableButton> magnifier;
    juce::Component::SafePointer<juce::Component> listRef;
    DelayedAction pendingSearch { [this] { applySearch(); } };

    JUCE_DECLARE_NON_COPYABLE (DatabaseSearchComponent)
};
} // namespace Corvane::Common
