#pragma once

#include "common/Widgets/ParameterButton.h"

namespace Corvane::Common
{
/** An icon button bound to a parameter, named after it, on for the on index. */
class DrawableParameterButton : public ParameterButton<juce::DrawableButton>
{
public:
    /** A stretched-image button with transparent backgrounds over connection. */
    DrawableParameterButton (ModulationManagerComponent* manager, ParameterConnection* connection);
};
} // namespace Corvane::Common
