#pragma once

#include "common/Panels/EffectsComponent.h"

namespace Corvane::Common
{
class ParameterModelSection;
} // namespace Corvane::Common

namespace Corvane::Sonavex
{
/** The "Effects" tab of one layer: its three insert effects, the master reverb and the master EQ. */
class SonavexEffectsComponent : public Common::EffectsComponent
{
public:
    /** The tab over the layer's effect sections and the performance's reverb and EQ, which must be
        an effect slot's model each and an EQ model. */
    SonavexEffectsComponent (Common::DatabasePopupOwner& popupOwner, Common::ModulationManagerComponent* manager, Common::ParameterModelSection* preFx,
                             Common::ParameterModelSection* modFx, Common::ParameterModelSection* delay, Common::ParameterModelSection* reverb,
                             Common::ParameterModelSection* equaliser);
};
} // namespace Corvane::Sonavex
