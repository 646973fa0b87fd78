#pragma once

#include "common/Panels/PageHolder.h"
#include "common/Panels/TabComponent.h"

namespace Corvane::Common
{
/** The bottom tab strip of the editor page: its pages belong to one layer. */
class BottomTabComponent : public TabComponent
{
public:
    using TabComponent::TabComponent;

    /** Fills the empty strip with the pages of a layer. */
    virtual void updateTabs (int layer) = 0;

    /** The layer the pages show; -1 before the first. */
    int getLayer() const noexcept { return layer; }
    /** Sets the layer the pages show. */
    void setLayer (int newLayer) noexcept { layer = newLayer; }

    /** Adds a tab whose page makePage makes when the tab is first shown (a layer switch then
        builds the page the user sees, not every page of the strip). */
    void addPageTab (const juce::String& name, juce::Colour colour, PageHolder::Factory makePage);
    /** The page of a tab (made now when it was not yet), or null for no such tab. */
    juce::Component* getPage (int index);
    /** The holder of a tab's page, or null for no such tab. */
    PageHolder* getPageHolder (int index);

private:
    int layer = -1;
};
} // namespace Corvane::Common
