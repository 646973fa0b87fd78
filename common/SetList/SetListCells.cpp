#include "common/SetList/SetListComponent.h"

#include "common/Application/ApplicationContext.h"

#include "Database/SoundListSlot.h"

#include <cmath>

namespace Corvane::Common
{
namespace
{
constexpr juce::uint32 highlightColour = 0xff0060d4;
constexpr juce::uint32 slotFillColour = 0xff4a4a4a;
constexpr juce::uint32 backgroundColour = 0xff262626;

void setUpCellLabel (juce::Label& label)
{
    label.setFont (juce::Font (13.0f, juce::Font::plain));
    label.setMinimumHorizontalScale (1.0f);
    label.setBorderSize ({});
    // The cell handles the clicks and drags on its labels.
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

SetListComponent::SetListCellBase::SetListCellBase (SetListComponent& owner, int slotIndex, bool spaceBefore)
    : juce::Component ("SetListCell"), editor (owner), isSpaceBefore (spaceBefore), index (slotIndex)
{
}

bool SetListComponent::SetListCellBase::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* list = details.description.getArray();
    if (list == nullptr || list->isEmpty())
        return false;
    const auto& kind = list->getReference (0);
    return (kind.isInt() || kind.isInt64()) && ((int) kind == databaseRowDragKind || (int) kind == slotDragKind);
}

void SetListComponent::SetListCellBase::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void SetListComponent::SetListCellBase::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void SetListComponent::SetListCellBase::itemDropped (const SourceDetails& details)
{
    dragHover = false;
    repaint();
    editor.dropItems (details.description, index, isSpaceBefore, juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown());
}

//==============================================================================
SetListComponent::SetListCell::SetListCell (SetListComponent& owner, int slotIndex) : SetListCellBase (owner, slotIndex, false)
{
    setUpCellLabel (titleLabel);
    setUpCellLabel (cellNameLabel);
    titleLabel.setText (juce::String (SoundListSlot::getName (slotIndex)) + ":", juce::dontSendNotification);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (cellNameLabel);
    setWantsKeyboardFocus (true);
}

SetListComponent::SetListCell::~SetListCell() = default;

void SetListComponent::SetListCell::setContents (const SlotContents& newContents)
{
    if (contents == newContents)
        return;
    contents = newContents;
    cellNameLabel.setText (contents.name, juce::dontSendNotification);
    repaint();
}

void SetListComponent::SetListCell::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    if (selected)
        editor.anchorIndex = index;
    repaint();
    editor.commandStatesChanged();
}

void SetListComponent::SetListCell::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dragHover ? highlightColour : slotFillColour));
    g.setColour (juce::Colour (selected ? highlightColour : 0xff000000));
    g.drawRect (getLocalBounds(), selected ? 2 : 1);
}

void SetListComponent::SetListCell::resized()
{
    const auto inner = std::max (0, getWidth() - 8);
    const auto titleWidth = std::min ((int) std::ceil (titleLabel.getFont().getStringWidthFloat ("D16:")) + 3, inner);
    const auto y = (getHeight() - 15) / 2;
    titleLabel.setBounds (4, y, titleWidth, 15);
    cellNameLabel.setBounds (titleWidth + 4, y, inner - titleWidth, 15);
}

void SetListComponent::SetListCell::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void SetListComponent::SetListCell::mouseDrag (const juce::MouseEvent& event)
{
    if (dragStarted || ! event.mouseWasDraggedSinceMouseDown() || juce::roundToInt (event.getDistanceFromDragStart()) < 5
        || event.mods.isRightButtonDown())
        return;
    dragStarted = true;
    if (! selected)
    {
        editor.setAllSelected (false);
        setSelected (true);
    }
    editor.startSlotDrag (event);
}

void SetListComponent::SetListCell::mouseUp (const juce::MouseEvent& event)
{
    if (dragStarted)
    {
        dragStarted = false;
        return;
    }
    if (event.mods.isRightButtonDown() || event.mods.isPopupMenu())
    {
        if (! selected)
        {
            editor.setAllSelected (false);
            setSelected (true);
        }
        editor.showContextMenu();
        return;
    }
    editor.slotClicked (index, event.mods);
}

void SetListComponent::SetListCell::mouseDoubleClick (const juce::MouseEvent&)
{
    const auto* settings = editor.context.getSettings();
    const auto choice = settings != nullptr ? settings->getValue ("PerformanceSelection") : juce::String();
    if (choice.isEmpty() || choice == "Double-click in list selects on synth")
        editor.selectOnSynth();
}

//==============================================================================
SetListComponent::SetListSpaceBeforeCell::SetListSpaceBeforeCell (SetListComponent& owner, int slotIndex)
    : SetListCellBase (owner, slotIndex, true)
{
}

void SetListComponent::SetListSpaceBeforeCell::paint (juce::Graphics& g)
{
    const auto area = juce::Rectangle<int> (2, 2, std::max (0, getWidth() - 4), std::max (0, getHeight() - 4));
    g.setColour (juce::Colour (dragHover ? highlightColour : backgroundColour));
    g.fillRect (area);
}
} // namespace Corvane::Common
