#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
class ApplicationContext;
class ParameterConnection;

/** A one-line name field with "OK" and "Cancel": the content of both rename dialogs. */
class RenameDatabaseObjectComponent : public juce::Component, public juce::KeyListener
{
public:
    /** The content, 350 × 150; its buttons end the modal state of the window it sits in. */
    explicit RenameDatabaseObjectComponent (ApplicationContext& context);
    ~RenameDatabaseObjectComponent() override;

    /** Shows text, reduced to the instrument's characters and cut to 24 of them. */
    void setName (const juce::String& text) override;
    /** The field's text, reduced to the instrument's characters. */
    juce::String getName();

    using juce::Component::keyPressed;
    /** Return clicks "OK" and Escape "Cancel" when no modifier is held. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    /** The field near the top, "OK" left and "Cancel" right of the centre at the bottom. */
    void resized() override;

    /** Shows content in a modal "Rename " + typeName window that sets the name object of
        nameConnection directly on OK; nothing without a name object. */
    static void rename (std::unique_ptr<RenameDatabaseObjectComponent> content, const juce::String& typeName,
                        ParameterConnection& nameConnection);

    /** The name field. */
    juce::TextEditor& getNameEditor() noexcept { return *nameEditor; }
    /** "OK". */
    juce::TextButton& getOkButton() noexcept { return *okButton; }
    /** "Cancel". */
    juce::TextButton& getCancelButton() noexcept { return *cancelButton; }

private:
    ApplicationContext& context;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<juce::TextButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE (RenameDatabaseObjectComponent)
};
} // namespace Corvane::Common
