#pragma once

#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CategoryComboBox.h"
#include "common/Widgets/CenteredDrawable.h"

#include <functional>
#include <memory>

namespace Corvane::Common
{
class ApplicationContext;
class DatabaseSelectableObject;

/** The form of a sound's descriptive metadata: Name, Author, Collection, two categories and Notes,
    with a lock icon for write-protected sounds. Its users exchange values through a property set
    ("Name", "Author", "Collection", "Category1", "Category2", "Notes") or through its fields. */
class DatabaseMetadataComponent : public juce::Component
{
public:
    /** A text field that remembers its text at focus and tells the owner about a changed text
        when it loses the focus. */
    class MetadataTextEditor : public juce::TextEditor
    {
    public:
        /** A field named name (the name is the field name the owner's update receives). */
        MetadataTextEditor (DatabaseMetadataComponent& owner, const juce::String& name);

        /** Return and Escape without modifiers run the owner's callbacks when they are set. */
        bool keyPressed (const juce::KeyPress& key) override;
        /** Remembers the text; an editable field showing "<Multiple Values>" empties itself. */
        void focusGained (FocusChangeType cause) override;
        /** Restores an untouched "<Multiple Values>", else reports a changed text to the owner. */
        void focusLost (FocusChangeType cause) override;

    private:
        bool isEditable();

        DatabaseMetadataComponent& owner;
        juce::String textAtFocus;
    };

    /** A category box that reports a newly chosen category to the owner. */
    class MetadataComboBox : public CategoryComboBox
    {
    public:
        /** A box named name, its owner told of choices; without an owner it only shows. */
        explicit MetadataComboBox (const juce::String& name = {}, DatabaseMetadataComponent* owner = nullptr);

        /** Gives the cached-glyph text label this box's text colour for its disabled state too. */
        void lookAndFeelChanged() override;
        /** Reports a new text to the owner; "<Multiple Values>" cannot be chosen again afterwards. */
        void valueChanged (juce::Value& value) override;
        /** Empties the box, shows "<Multiple Types>" and disables it. */
        void showMultipleTypes();

    private:
        DatabaseMetadataComponent* owner = nullptr;
    };

    /** The form; the category rows show only when showCategories is true. */
    DatabaseMetadataComponent (ApplicationContext& context, bool showCategories);
    ~DatabaseMetadataComponent() override;

    /** Fills set from the object's stored information (the dialogs' metadata routine). */
    virtual void fillProperties (DatabaseSelectableObject& object, juce::PropertySet& set);
    /** Shows the values of set; the category boxes take the object's data type. */
    virtual void loadProperties (DatabaseSelectableObject& object, juce::PropertySet& set);
    /** Called when the user has finished changing the field of that name; nothing here. */
    virtual void UpdateDatabase (const juce::String& fieldName);

    /** Shows the object's metadata. */
    void showObject (DatabaseSelectableObject& object);
    /** Replaces the contents of set with the fields' current texts (categories only when shown). */
    void collectProperties (juce::PropertySet& set);
    /** Shows or hides both category rows and lays the form out again. */
    void setCategoriesVisible (bool shouldBeVisible);

    /** Fills the form with the panel background. */
    void paint (juce::Graphics& g) override;
    /** Stacks the caption and field rows from the top. */
    void resized() override;

    /** Run when Return is pressed in a text field. */
    std::function<void()> onReturn;
    /** Run when Escape is pressed in a text field. */
    std::function<void()> onEscape;

    /** The captions. */
    std::unique_ptr<CachedGlyphLabel> nameLabel, authorLabel, collectionLabel, category1Label, category2Label, notesLabel;
    /** The text fields. */
    std::unique_ptr<MetadataTextEditor> nameEditor, authorEditor, collectionEditor;
    /** The category boxes. */
    std::unique_ptr<MetadataComboBox> category1Box, category2Box;
    /** The notes field, multi-line. */
    std::unique_ptr<MetadataTextEditor> notesEditor;
    /** Shown for write-protected sounds. */
    std::unique_ptr<CenteredDrawable> lockIcon;

protected:
    /** The application context. */
    ApplicationContext& context;
    /** Heights of a caption row and a field row, and the space after a field. */
    const int labelHeight = 22, fieldHeight = 22, gap = 8;

    JUCE_DECLARE_NON_COPYABLE (DatabaseMetadataComponent)
};
} // namespace Corvane::Common
