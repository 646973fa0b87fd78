/*
 * Feeds the text of a search field to the model of a database list. Typing only restarts a delay,
 * and applySearch() runs when it expires; setting the text from code or pressing the clear button
 * calls applySearch() directly. The list is held by SafePointer, so the field can outlive it. The
 * component paints the frame itself and lays the icons and a transparent editor on top.
 */
#include "common/Librarian/DatabaseSearchComponent.h"

#include "common/Librarian/DatabaseListComponent.h"

#include <BinaryData.h>

namespace Corvane::Common
{
namespace
{
constexpr int iconColourId = 36;
constexpr int magnifierSize = 16;
constexpr int clearSize = 13;

std::unique_ptr<juce::Drawable> makeIcon (const char* resourceName, juce::Colour colour)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);

    // A name that is not among the embedded resources yields null instead of a drawable.
    if (data == nullptr)
        return nullptr;

    auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);

    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);

    return drawable;
}

std::unique_ptr<juce::DrawableButton> makeIconButton (const char* name, const char* resourceName, juce::Colour colour)
{
    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageOnButtonBackground);
    const auto icon = makeIcon (resourceName, colour);
    // The button keeps its own copy of the image, so the local icon may go at the end of this
    // function.
    button->setImages (icon.get());
    button->setWantsKeyboardFocus (false);
    return button;
}
} // namespace

DatabaseSearchComponent::DatabaseSearchComponent (juce::Component& list) : listRef (&list)
{
    setName ("Search");

    editor = std::make_unique<juce::TextEditor>();
    // Background and outlines are transparent so that the frame drawn by paint() shows through and
    // encloses the icons as well.
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor->setTextToShowWhenEmpty ("Search", juce::Colour (0xff555555));
    editor->addListener (this);
    addAndMakeVisible (*editor);

    // Read once, so a later change of look and feel does not recolour the icons, whereas paint()
    // looks its colours up each time.
    const auto iconColour = findColour (iconColourId);
    clearButton = makeIconButton ("Clear", "iconRemove_svg", iconColour);
    clearButton->addListener (this);
    addAndMakeVisible (*clearButton);

    magnifier = makeIconButton ("Magnifier", "iconMagnifier_svg", iconColour);
    addAndMakeVisible (*magnifier);
}

DatabaseSearchComponent::~DatabaseSearchComponent()
{
    // Must come before the editor goes, because a search that fired later would read its text.
    pendingSearch.cancel();
    listRef = nullptr;
    magnifier.reset();
    clearButton.reset();
    editor.reset();
}

void DatabaseSearchComponent::setSearchText (const juce::String& text)
{
    // Sent without a change notification, which would start the delay for a text that is applied
    // right here.
    editor->setText (text, false);
    applySearch();
}

void DatabaseSearchComponent::applySearch()
{
    pendingSearch.cancel();

    // If the list is gone or is another kind of component, the text stays in the field and goes
    // nowhere.
    if (auto* list = dynamic_cast<DatabaseListComponent*> (listRef.getComponent()))
        list->getModel().setSearchText (editor->getText());

    repaint();
}

void DatabaseSearchComponent::textEditorTextChanged (juce::TextEditor&)
{
    // Keystrokes at 0, 100 and 150 ms lead to one search, at about 350 ms.
    pendingSearch.restart (searchDelayMs);
}

void DatabaseSearchComponent::textEditorFocusLost (juce::TextEditor&)
{
    repaint();
}

void DatabaseSearchComponent::buttonClicked (juce::Button* button)
{
    if (button != clearButton.get())
        return;

    editor->setText ({}, false);
    applySearch();
}

void DatabaseSearchComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::TextEditor::backgroundColourId));
    g.setColour (getLookAndFeel().findColour (juce::TextEditor::outlineColourId));
    g.drawRect (getLocalBounds(), 1);
}

void DatabaseSearchComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // Each icon gets a square as high as the field, and the minimum keeps the squares inside a
    // narrow one. At 790 by 20 both squares are 20 wide, the magnifier sits at x = 2, the clear
    // icon at 3 + 770 = 773, and the editor takes the 750 between.
    const auto s = juce::jmin (width, height);
    magnifier->setBounds ((s - magnifierSize) / 2, (height - magnifierSize) / 2, magnifierSize, magnifierSize);
    const auto t = juce::jmin (width - s, height);
    clearButton->setBounds ((t - clearSize) / 2 + width - t, (height - clearSize) / 2, clearSize, clearSize);
    editor->setBounds (s, 0, width - s - t, height);
}
} // namespace Corvane::Common
