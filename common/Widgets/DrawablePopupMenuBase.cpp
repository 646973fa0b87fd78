/*
 * Pairs a parameter's values with pictures by number: value v shows the drawable added at position
 * v, so pictures must be added in value order. The menu items refer to the drawables weakly, while
 * this object owns them.
 */
#include "common/Widgets/DrawablePopupMenuBase.h"

#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
DrawablePopupMenuBase::DrawableCustomComponent::DrawableCustomComponent (juce::Component* d) : drawable (d)
{
}

void DrawablePopupMenuBase::DrawableCustomComponent::paint (juce::Graphics& g)
{
    // The weak reference turns null once the drawable is deleted, and the cast then yields null
    // too.
    if (auto* picture = dynamic_cast<juce::Drawable*> (drawable.get()))
        picture->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void DrawablePopupMenuBase::DrawableCustomComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = width;
    idealHeight = height;
}

DrawablePopupMenuBase::DrawablePopupMenuBase (ParameterConnection* c) : connection (c)
{
}

DrawablePopupMenuBase::~DrawablePopupMenuBase() = default;

void DrawablePopupMenuBase::addDrawable (std::unique_ptr<juce::Drawable> drawable)
{
    drawables.add (drawable.release());
}

void DrawablePopupMenuBase::fillMenu (juce::PopupMenu& menu)
{
    // Clearing comes first, so an unbound connection leaves an empty menu rather than old items.
    menu.clear();
    auto target = connection != nullptr ? connection->getObject() : nullptr;
    auto* descriptor = target != nullptr ? target->getParameterDescriptor() : nullptr;
    std::vector<Value> values;

    if (descriptor == nullptr || ! descriptor->getValidValues (values))
        return;

    for (const auto& value : values)
    {
        const int v = value.getInt();
        juce::PopupMenu::Item item;
        // A pop-up menu reports 0 when dismissed, so value 0 takes id 1.
        item.itemID = v + 1;
        item.customComponent = new DrawableCustomComponent (drawables[v]);
        menu.addItem (item);
    }
}
} // namespace Corvane::Common
