#include "common/Librarian/DatabaseMetadataComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupTables.h"
#include "common/Librarian/LibrarianTexts.h"
#include "common/Parameter/DatabaseSelectableObject.h"

#include <BinaryData.h>

namespace Corvane::Common
{
namespace
{
const juce::String multipleValuesText (LibrarianTexts::multipleValues);
const juce::String multipleTypesText (LibrarianTexts::multipleTypes);
constexpr int backgroundColourId = 3;
constexpr int disabledTextColourId = 37;
constexpr int lockIconSize = 13;
constexpr int returnKeyCode = 13, escapeKeyCode = 27;

juce::Font metadataFont()
{
    return juce::Font (13.0f, juce::Font::plain);
}

std::unique_ptr<CachedGlyphLabel> makeCaption (juce::Component& parent, const juce::String& text)
{
    auto label = std::make_unique<CachedGlyphLabel> (text, metadataFont(), juce::Justification::centredLeft);
    label->setBorderSize (juce::BorderSize<int> (0));
    parent.addAndMakeVisible (*label);
    return label;
}
} // namespace

//==============================================================================
DatabaseMetadataComponent::MetadataTextEditor::MetadataTextEditor (DatabaseMetadataComponent& ownerToTell,
                                                                   const juce::String& name)
    : juce::TextEditor (name), owner (ownerToTell)
{
    setIndents (3, 4);
    // Reached by Tab or a click, a filled field is replaced by what is typed, not appended to.
    setSelectAllWhenFocused (true);
    setHasFocusOutline (true);
}

bool DatabaseMetadataComponent::MetadataTextEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    if (! modifiers.isShiftDown() && ! modifiers.isCtrlDown() && ! modifiers.isAltDown())
    {
        if (key.getKeyCode() == returnKeyCode && owner.onReturn)
        {
            owner.onReturn();
            return true;
        }

        if (key.getKeyCode() == escapeKeyCode && owner.onEscape)
        {
            owner.onEscape();
            return true;
        }
    }

    return juce::TextEditor::keyPressed (key);
}

bool DatabaseMetadataComponent::MetadataTextEditor::isEditable()
{
    return ! isReadOnly() && isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

void DatabaseMetadataComponent::MetadataTextEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);

    if (! isEditable())
        return;

    textAtFocus = getText();

    // The user types the one value for all objects into an empty field.
    if (textAtFocus == multipleValuesText)
        setText ({}, true);
}

void DatabaseMetadataComponent::MetadataTextEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);

    if (! isEditable())
        return;

    if (textAtFocus == multipleValuesText && getText().isEmpty())
    {
        setText (multipleValuesText, true);
        return;
    }

    if (getText() != textAtFocus)
        owner.UpdateDatabase (getName());
}

//==============================================================================
DatabaseMetadataComponent::MetadataComboBox::MetadataComboBox (const juce::String& name, DatabaseMetadataComponent* ownerToTell)
    : CategoryComboBox (name), owner (ownerToTell)
{
}

void DatabaseMetadataComponent::MetadataComboBox::lookAndFeelChanged()
{
    CategoryComboBox::lookAndFeelChanged();

    for (auto* child : getChildren())
        if (child->getComponentID() == "ComboBoxCachedGlyphLabel")
            child->setColour (disabledTextColourId, findColour (juce::Label::textColourId));
}

void DatabaseMetadataComponent::MetadataComboBox::valueChanged (juce::Value& value)
{
    CategoryComboBox::valueChanged (value);

    const auto text = getText();

    if (text == lastText)
        return;

    lastText = text;

    if (getSelectedId() != initialId && hasMultipleValuesItem)
        setItemEnabled (1, false);

    if (text != multipleValuesText && text != multipleTypesText && owner != nullptr)
        owner->UpdateDatabase (getName());
}

void DatabaseMetadataComponent::MetadataComboBox::showMultipleTypes()
{
    clear (juce::dontSendNotification);
    setText (multipleTypesText, juce::sendNotificationAsync);
    setEnabled (false);
}

//==============================================================================
DatabaseMetadataComponent::DatabaseMetadataComponent (ApplicationContext& contextToUse, bool showCategories)
    : juce::Component ("DatabaseMetadataComponent"), context (contextToUse)
{
    setOpaque (true);

    int size = 0;
    const char* data = BinaryData::getNamedResource ("iconLock_svg", size);
    lockIcon = std::make_unique<CenteredDrawable> (data, (size_t) juce::jmax (size, 0), juce::Colour (0xff000000),
                                                   findColour (juce::Label::textColourId));
    addChildComponent (*lockIcon);

    nameLabel = makeCaption (*this, "Name");
    authorLabel = makeCaption (*this, "Author");
    collectionLabel = makeCaption (*this, "Collection");
    category1Label = makeCaption (*this, "Category 1");
    category2Label = makeCaption (*this, "Category 2");
    notesLabel = makeCaption (*this, "Notes");

    auto makeEditor = [this] (const juce::String& name, int maximumLength)
    {
        auto editor = std::make_unique<MetadataTextEditor> (*this, name);
        editor->setInputRestrictions (maximumLength, allowedMetadataCharacters);
        addAndMakeVisible (*editor);
        return editor;
    };

    nameEditor = makeEditor ("Name", 24);
    authorEditor = makeEditor ("Author", 48);
    collectionEditor = makeEditor ("Collection", 48);

    category1Box = std::make_unique<MetadataComboBox> ("Category 1", this);
    category2Box = std::make_unique<MetadataComboBox> ("Category 2", this);
    addAndMakeVisible (*category1Box);
    addAndMakeVisible (*category2Box);

    notesEditor = makeEditor ("Notes", 2048);
    notesEditor->setMultiLine (true, true);
    notesEditor->setSelectAllWhenFocused (false); // notes are added to
    category1Box->setHasFocusOutline (true);
    category2Box->setHasFocusOutline (true);

    for (auto* editor : { nameEditor.get(), authorEditor.get(), collectionEditor.get(), notesEditor.get() })
        editor->applyFontToAllText (metadataFont(), true);

    setCategoriesVisible (showCategories);
}

DatabaseMetadataComponent::~DatabaseMetadataComponent() = default;

void DatabaseMetadataComponent::fillProperties (DatabaseSelectableObject& object, juce::PropertySet& set)
{
    object.getMetadataProperties (set);
}

void DatabaseMetadataComponent::loadProperties (DatabaseSelectableObject& object, juce::PropertySet& set)
{
    nameEditor->setText (set.getValue ("Name"), false);
    authorEditor->setText (set.getValue ("Author"), false);
    collectionEditor->setText (set.getValue ("Collection"), false);
    notesEditor->setText (set.getValue ("Notes"), false);

    if (category1Box->isVisible())
    {
        const int type = object.getDatabaseDataType();
        const auto additionalType = set.getValue ("AdditionalType");
        category1Box->setup (&context, type, additionalType, set.getValue ("Category1"));
        category2Box->setup (&context, type, additionalType, set.getValue ("Category2"));
    }
}

void DatabaseMetadataComponent::UpdateDatabase (const juce::String&)
{
}

void DatabaseMetadataComponent::showObject (DatabaseSelectableObject& object)
{
    juce::PropertySet set;
    fillProperties (object, set);
    loadProperties (object, set);
}

void DatabaseMetadataComponent::collectProperties (juce::PropertySet& set)
{
    set.clear();
    set.setValue ("Name", nameEditor->getText());
    set.setValue ("Author", authorEditor->getText());
    set.setValue ("Collection", collectionEditor->getText());
    set.setValue ("Notes", notesEditor->getText());

    if (category1Box->isVisible())
    {
        set.setValue ("Category1", category1Box->getText());
        set.setValue ("Category2", category2Box->getText());
    }
}

void DatabaseMetadataComponent::setCategoriesVisible (bool shouldBeVisible)
{
    for (juce::Component* c : { (juce::Component*) category1Label.get(), (juce::Component*) category1Box.get(),
                                (juce::Component*) category2Label.get(), (juce::Component*) category2Box.get() })
        c->setVisible (shouldBeVisible);

    resized();
}

void DatabaseMetadataComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void DatabaseMetadataComponent::resized()
{
    const int width = juce::jmax (getWidth(), 0);
    int left = juce::jmax (getHeight() - 6, 0);
    int y = 3;

    auto row = [&] (juce::Component& component, int wanted)
    {
        const int h = juce::jmin (left, wanted);
        component.setBounds (0, y, width, h);
        y += h;
        left -= h;
    };
    auto space = [&]
    {
        const int h = juce::jmin (left, gap);
        y += h;
        left -= h;
    };

    const int captionHeight = juce::jmin (left, labelHeight);
    const int square = juce::jmin (width, labelHeight);
    lockIcon->setBounds (width - square + (square - lockIconSize) / 2, 3 + (captionHeight - lockIconSize) / 2,
                         lockIconSize, lockIconSize);
    nameLabel->setBounds (0, 3, width - square, captionHeight);
    y += captionHeight;
    left -= captionHeight;

    row (*nameEditor, fieldHeight);
    space();
    row (*authorLabel, labelHeight);
    row (*authorEditor, fieldHeight);
    space();
    row (*collectionLabel, labelHeight);
    row (*collectionEditor, fieldHeight);
    space();

    if (category1Box->isVisible())
    {
        row (*category1Label, labelHeight);
        row (*category1Box, fieldHeight);
        space();
        row (*category2Label, labelHeight);
        row (*category2Box, fieldHeight);
        space();
    }

    row (*notesLabel, labelHeight);
    row (*notesEditor, juce::jmin (left, 6 * fieldHeight));
}
} // namespace Corvane::Common
