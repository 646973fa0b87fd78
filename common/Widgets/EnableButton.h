#pragma once

#include "common/Widgets/DrawableParameterButton.h"

namespace Corvane::Common
{
/** The on/off switch of a section: a green icon while on, grey otherwise. */
class EnableButton : public DrawableParameterButton
{
public:
    /** A switch over connection. */
    EnableButton (ModulationManagerComponent* manager, ParameterConnection* connection);
};
} // namespace Corvane::Common
