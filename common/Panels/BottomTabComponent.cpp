/*
 * Puts each page behind a PageHolder that carries its factory, so pages are reached through their
 * holder. The cast in getPageHolder gives null for a missing tab and for content that is not a
 * holder.
 */
#include "common/Panels/BottomTabComponent.h"

namespace Corvane::Common
{
void BottomTabComponent::addPageTab (const juce::String& name, juce::Colour colour, PageHolder::Factory makePage)
{
    addTab (name, colour, new PageHolder (std::move (makePage)), true);
}

juce::Component* BottomTabComponent::getPage (int index)
{
    auto* holder = getPageHolder (index);
    return holder != nullptr ? &holder->getPage() : nullptr;
}

PageHolder* BottomTabComponent::getPageHolder (int index)
{
    return dynamic_cast<PageHolder*> (getTabContentComponent (index));
}
} // namespace Corvane::Common
