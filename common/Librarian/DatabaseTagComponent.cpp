#include "common/Librarian/DatabaseTagComponent.h"

#include "common/Librarian/DatabaseListComponent.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/DividerComponent.h"

namespace Corvane::Common
{
namespace
{
constexpr int tagWidth = 100, tagHeight = 20, tagMargin = 2, tagRowPitch = 22;
constexpr int titleRowHeight = 24, removeSize = 13, removeMargin = 5, buttonsTopGap = 5;
} // namespace

DatabaseTagComponent::ButtonList::ButtonList (DatabaseTagComponent& tagOwner)
    : owner (tagOwner)
{
    flexBox.flexDirection = juce::FlexBox::Direction::row;
    flexBox.flexWrap = juce::FlexBox::Wrap::wrap;
    flexBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    flexBox.alignItems = juce::FlexBox::AlignItems::flexStart;
    flexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
}

DatabaseTagComponent::ButtonList::~ButtonList()
{
    clearButtons();
}

void DatabaseTagComponent::ButtonList::clearButtons()
{
    removeAllChildren();
    flexBox.items.clear();
    buttons.clear();
}

void DatabaseTagComponent::ButtonList::addTagButton (const juce::String& tag, bool selected)
{
    auto button = std::make_unique<juce::TextButton> (tag);
    button->setButtonText (tag);
    button->setWantsKeyboardFocus (false);
    button->setClickingTogglesState (true);

    if (selected)
        button->setToggleState (true, juce::dontSendNotification);

    button->onClick = [this] { owner.tagClicked(); };
    addAndMakeVisible (*button);
    flexBox.items.add (juce::FlexItem (*button)
                           .withMinWidth ((float) tagWidth)
                           .withMinHeight ((float) tagHeight)
                           .withMargin (juce::FlexItem::Margin ((float) tagMargin)));
    buttons.push_back (std::move (button));
}

juce::TextButton* DatabaseTagComponent::ButtonList::findButton (const juce::String& tag) const
{
    for (auto& button : buttons)
        if (button->getButtonText() == tag)
            return button.get();

    return nullptr;
}

void DatabaseTagComponent::ButtonList::layOutButtons()
{
    if (buttons.empty())
        return;

    flexBox.performLayout (juce::Rectangle<int> (0, 0, getWidth(), tagRowPitch * (int) buttons.size()));
    setSize (getWidth(), buttons.back()->getBottom());
}

void DatabaseTagComponent::ButtonList::resized()
{
    layOutButtons();
}

//==============================================================================
DatabaseTagComponent::DatabaseTagComponent (ApplicationContext& owningContext, DatabaseListComponent& list, const juce::String& name,
                                            const juce::Font& titleFont)
    : context (owningContext), owner (&list)
{
    setName (name);
    setOpaque (true);

    buttonList = std::make_unique<ButtonList> (*this);
    viewport = std::make_unique<juce::Viewport>();
    viewport->setViewedComponent (buttonList.get(), false);
    viewport->setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (*viewport);

    removeButton = std::make_unique<juce::DrawableButton> ("Remove", juce::DrawableButton::ImageOnButtonBackground);
    if (auto icon = createIconDrawable ("iconRemove_svg", findColour (iconTintColourId)))
        removeButton->setImages (icon.get());
    removeButton->setWantsKeyboardFocus (false);
    removeButton->onClick = [this] { clearSelection(); };
    addAndMakeVisible (*removeButton);

    titleLabel = std::make_unique<CachedGlyphLabel> (name, titleFont, juce::Justification::centredLeft);
    titleLabel->setBorderSize (juce::BorderSize<int> (0));
    titleLabel->setColour (juce::Label::textColourId, findColour (titleColourId));
    addAndMakeVisible (*titleLabel);

    divider = std::make_unique<DividerComponent>();
    addAndMakeVisible (*divider);
}

DatabaseTagComponent::~DatabaseTagComponent()
{
    owner = nullptr;
    titleLabel.reset();
    viewport->setViewedComponent (nullptr, false);
    buttonList.reset();
    viewport.reset();
    removeButton.reset();
    divider.reset();
}

void DatabaseTagComponent::sortTags (juce::StringArray& tags)
{
    tags.sortNatural();
}

void DatabaseTagComponent::refreshTags (int dataType, const juce::String& additionalType, const juce::StringArray& selected, bool clearFirst)
{
    if (clearFirst)
        buttonList->clearButtons();

    auto tags = getTags (dataType, additionalType);
    sortTags (tags);

    for (auto& tag : tags)
        if (buttonList->findButton (tag) == nullptr)
            buttonList->addTagButton (tag, selected.contains (tag));

    buttonList->layOutButtons();
}

void DatabaseTagComponent::clearSelection()
{
    for (auto& button : buttonList->getButtons())
        button->setToggleState (false, juce::dontSendNotification);

    applySelection ({});
}

juce::StringArray DatabaseTagComponent::getToggledTags() const
{
    juce::StringArray tags;

    for (auto& button : buttonList->getButtons())
        if (button->getToggleState())
            tags.add (button->getButtonText());

    return tags;
}

void DatabaseTagComponent::tagClicked()
{
    applySelection (getToggledTags());
}

void DatabaseTagComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void DatabaseTagComponent::resized()
{
    const int width = getWidth();
    const int rowHeight = juce::jmin (titleRowHeight, getHeight());

    removeButton->setBounds (width - removeMargin - removeSize, (rowHeight - removeSize) / 2, removeSize, removeSize);
    titleLabel->setBounds (0, 0, width - removeSize - removeMargin, rowHeight);
    divider->setBounds (0, rowHeight + 2, width, 1);
    buttonList->setBounds (0, buttonList->getY(), width, buttonList->getHeight());
    viewport->setBounds (0, rowHeight + 3 + buttonsTopGap, width, juce::jmax (0, getHeight() - rowHeight - 3 - buttonsTopGap));
    buttonList->layOutButtons();
}
} // namespace Corvane::Common
