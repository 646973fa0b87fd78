#pragma once

#include "common/Panels/EffectComponent.h"

namespace Corvane::Common
{
/** The panel of one of a layer's insert effects ("Pre FX", "Mod FX", "Delay"). */
class InsertEffectComponent : public EffectComponent
{
public:
    /** A panel titled title over the slot model. */
    InsertEffectComponent (const char* title, DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, EffectParameterModel& model)
        : EffectComponent (title, popupOwner, manager, model)
    {
    }
};
} // namespace Corvane::Common
