/*
 * Adapts untyped model sections to the typed references the common effects panel takes; all the
 * work is in the casts, which run before the base class is constructed.
 */
#include "product/Panels/SonavexEffectsComponent.h"

#include "common/Parameter/EffectParameterModel.h"
#include "common/Parameter/Performance/EqParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
// The section must not be null, as it is dereferenced first. A section of another type makes the
// reference cast throw std::bad_cast.
Common::EffectParameterModel& slotModel (Common::ParameterModelSection* section)
{
    return dynamic_cast<Common::EffectParameterModel&> (*section);
}
} // namespace

SonavexEffectsComponent::SonavexEffectsComponent (Common::DatabasePopupOwner& popupOwner, Common::ModulationManagerComponent* manager,
                                                  Common::ParameterModelSection* preFx, Common::ParameterModelSection* modFx,
                                                  Common::ParameterModelSection* delay, Common::ParameterModelSection* reverb,
                                                  Common::ParameterModelSection* equaliser)
    : EffectsComponent (popupOwner, manager, slotModel (preFx), slotModel (modFx), slotModel (delay), slotModel (reverb),
                        dynamic_cast<Common::EqParameterModel&> (*equaliser))
{
}
} // namespace Corvane::Sonavex
