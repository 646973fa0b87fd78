#pragma once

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

private:
    int layer = -1;
};
} // namespace Corvane::Common
