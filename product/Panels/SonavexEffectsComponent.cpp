#include "product/Panels/SonavexEffectsComponent.h"

namespace Corvane::Sonavex
{
SonavexEffectsComponent::SonavexEffectsComponent (Common::DatabasePopupOwner*, Common::ModulationManagerComponent* manager,
                                                  Common::ParameterModelSection* preFx, Common::ParameterModelSection* modFx,
                                                  Common::ParameterModelSection* delay, Common::ParameterModelSection* reverb,
                                                  Common::ParameterModelSection* equaliser)
    : ComponentWithModulationsBase (manager), effects { preFx, modFx, delay, reverb, equaliser }
{
}
} // namespace Corvane::Sonavex
