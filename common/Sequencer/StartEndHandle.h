#pragma once

#include "common/Widgets/ComponentWithTooltip.h"
#include "common/Widgets/TypedParameterWidget.h"

namespace Corvane::Common
{
/** A translucent triangle over a step row that marks a loop or start/end position; the kinds are
    0 loop start, 1 loop end, 2 start, 3 end. */
class StartEndHandle : public TypedParameterWidget<ComponentWithTooltip>
{
public:
    /** A marker of handleType over connection; opaque draws the handle's full colour. */
    StartEndHandle (ModulationManagerComponent* manager, ParameterConnection* connection, int handleType, bool opaque = false);

    /** The handle type (0..3). */
    int getHandleType() const noexcept { return handleType; }
    /** Whether the triangle is drawn lightened. */
    bool isHighlighted() const noexcept { return highlighted; }
    /** The drawing colour. */
    juce::Colour getColour() const noexcept { return colour; }
    /** The colour of a handle type, opaque. */
    static juce::Colour colourForType (int type);

    void paint (juce::Graphics& g) override;

protected:
    juce::Colour colour;
    int handleType = 0;
    bool highlighted = false;
};
} // namespace Corvane::Common
