#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

#include <array>

namespace Corvane::Common
{
class DatabasePopupOwner;
class ParameterModelSection;
} // namespace Corvane::Common

namespace Corvane::Sonavex
{
/** The "Effects" tab of one layer: its three insert effects, the master reverb and the master EQ.
    Stand-in: empty until the effect panels exist. */
class SonavexEffectsComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The tab over the layer's effect sections and the performance's reverb and EQ (any may be null). */
    SonavexEffectsComponent (Common::DatabasePopupOwner* popupOwner, Common::ModulationManagerComponent* manager, Common::ParameterModelSection* preFx,
                             Common::ParameterModelSection* modFx, Common::ParameterModelSection* delay, Common::ParameterModelSection* reverb,
                             Common::ParameterModelSection* equaliser);

    /** The sections edited: pre FX, mod FX, delay, reverb, EQ. */
    const std::array<Common::ParameterModelSection*, 5>& getEffectModels() const noexcept { return effects; }

private:
    std::array<Common::ParameterModelSection*, 5> effects;
};
} // namespace Corvane::Sonavex
