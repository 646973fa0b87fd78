/*
 * Finds the modulation context by climbing the parent objects, passing over those with no context
 * or a voice context.
 */
#include "Modulation/LFO/IntParameterExcludingVoiceModulation.h"

#include "Modulation/ModulationContext.h"

namespace Corvane
{
ModulationContext* IntParameterExcludingVoiceModulation::getModulationContext() const
{
    // Starts at the parent, so this override does not call itself.
    for (auto* object = getParentObject(); object != nullptr; object = object->getParentObject())
        if (auto* context = object->getModulationContext(); context != nullptr && ! context->isVoiceContext())
            return context;
    return nullptr;
}
} // namespace Corvane
