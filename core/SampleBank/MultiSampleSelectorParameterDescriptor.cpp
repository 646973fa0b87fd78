/*
 * Turns a stored multisample UUID into display text. A descriptor is bound either to a fixed
 * manager and owner or to a holder object, and with a holder both are found anew through its
 * product at each conversion. Reserved UUIDs are looked up in the bank manager alone, others by
 * sound name, and both paths end in the missing text when nothing is found.
 */
#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"

#include "Object/ProductContext.h"
#include "Object/ServerObject.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBankOwner.h"
#include "Utility/ReservedUuid.h"

namespace Corvane
{
namespace
{
constexpr std::int32_t multiSampleDataType = 2;
}

MultiSampleSelectorParameterDescriptor::MultiSampleSelectorParameterDescriptor (SampleBankManager& bankManager, SampleBankOwner& bankOwner)
    : DatabaseUuidSelectorParameterDescriptor (descriptorName, multiSampleDataType, true), manager (&bankManager), owner (&bankOwner)
{
}

MultiSampleSelectorParameterDescriptor::MultiSampleSelectorParameterDescriptor (const ServerObject& holderObject)
    : DatabaseUuidSelectorParameterDescriptor (descriptorName, multiSampleDataType, true), holder (&holderObject)
{
}

SampleBankOwner* MultiSampleSelectorParameterDescriptor::findSampleBankOwner (const ServerObject& object)
{
    // The cast gives null for a null product as well as for one of another type, so callers test
    // one result.
    return dynamic_cast<SampleBankOwner*> (object.getProduct());
}

std::string MultiSampleSelectorParameterDescriptor::convertValueToText (const Value& value) const
{
    auto* bankOwner = holder != nullptr ? findSampleBankOwner (*holder) : owner;
    const auto uuid = value.getUuid();
    if (isReservedUuid (uuid))
    {
        auto* bankManager = holder != nullptr ? (bankOwner != nullptr ? bankOwner->getSampleBankManager() : nullptr) : manager;
        // The held reference keeps the multisample alive while its name is read.
        if (bankManager != nullptr)
            if (const auto multiSample = bankManager->holdMultiSample (uuid))
                return multiSample->getName();
        return missingText;
    }
    std::string name;
    // Without an owner the static lookup takes over, so a name can still be shown.
    if (bankOwner != nullptr ? bankOwner->findSoundName (uuid, name) : SampleBankOwner::lookUpSoundName (uuid, name))
        return name;
    return missingText;
}
} // namespace Corvane
