#pragma once

#include "common/Panels/EffectComponent.h"

namespace Corvane::Common
{
/** The panel of the performance's reverb slot, titled "Master Reverb". */
class ReverbEffectComponent : public EffectComponent
{
public:
    /** The panel over the reverb slot model. */
    ReverbEffectComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, EffectParameterModel& model)
        : EffectComponent ("Master Reverb", popupOwner, manager, model)
    {
    }
};
} // namespace Corvane::Common
