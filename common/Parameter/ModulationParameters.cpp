/*
 * Groups the three connections that describe one modulation and ties them to the connection being
 * modulated. Changes of the two sources are passed on to the owner's listeners, while a change of
 * the intensity is not.
 */
#include "common/Parameter/ModulationParameters.h"

namespace Corvane::Common
{
ModulationParameters::ModulationParameters (ParameterConnection* modulated, ObjectReference<Object> sourceObject,
                                            ObjectReference<Object> intensityObject, ObjectReference<Object> intensityModSourceObject)
    : owner (modulated)
{
    source.setName ("Source");
    intensity.setName ("Intensity");
    intensityModSource.setName ("Intensity Mod Source");

    // The section comes before the binding below, since the connections take their binding mutex
    // and context from it.
    for (auto* connection : { &source, &intensity, &intensityModSource })
        connection->setSection (owner->getSection());

    source.setAllowedModulationSources (owner->getAllowedModulationSources());
    intensityModSource.setAllowedModulationSources (owner->getAllowedModulationSources());
    source.setObject (std::move (sourceObject));
    intensity.setObject (std::move (intensityObject));
    intensityModSource.setObject (std::move (intensityModSourceObject));
    source.addListener (this);
    intensityModSource.addListener (this);
}

ModulationParameters::~ModulationParameters()
{
    // The connections are destroyed after this body and would otherwise still call this listener.
    source.removeListener (this);
    intensityModSource.removeListener (this);
}

void ModulationParameters::connectionValueChanged (ParameterConnection&)
{
    owner->notifyModulationSourceChanged();
}
} // namespace Corvane::Common
