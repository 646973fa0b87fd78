/*
 * Ties an algorithm's section to its effect slot and decides by connection name which modulation
 * sources apply.
 */
#include "common/Parameter/EffectAlgorithmParameterModelBase.h"

#include "common/Parameter/EffectParameterModelBase.h"
#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
EffectAlgorithmParameterModelBase::EffectAlgorithmParameterModelBase (EffectParameterModelBase* parentSlot, const juce::String& name)
    : ParameterModelSection (parentSlot, "Algorithm"), algorithmName (name)
{
    setHelpSectionName (name);
}

const juce::SparseSet<int>* EffectAlgorithmParameterModelBase::getAllowedModulationSources (ParameterConnection& connection)
{
    const auto& connectionName = connection.getName();

    // "Wet/Dry" must match whole, the trigger test matches any part: "EG Trigger Source" counts
    // too.
    if (connectionName == "Wet/Dry" || connectionName.contains ("Trigger Source"))
        return nullptr;

    // The unchecked cast holds because the constructor takes its parent as an
    // EffectParameterModelBase.
    return &static_cast<EffectParameterModelBase*> (parent)->getAllowedSources();
}
} // namespace Corvane::Common
