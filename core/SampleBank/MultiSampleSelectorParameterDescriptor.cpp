#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"

#include "Object/ProductContext.h"
#include "Object/ServerObject.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBankOwner.h"
#include "Utility/ReservedUuid.h"

namespace Corvane
{
MultiSampleSelectorParameterDescriptor::MultiSampleSelectorParameterDescriptor (SampleBankManager& bankManager, SampleBankOwner& bankOwner)
    : ServerParameterDescriptor (descriptorName), manager (&bankManager), owner (&bankOwner)
{
}

MultiSampleSelectorParameterDescriptor::MultiSampleSelectorParameterDescriptor (const ServerObject& holderObject)
    : ServerParameterDescriptor (descriptorName), holder (&holderObject)
{
}

SampleBankOwner* MultiSampleSelectorParameterDescriptor::findSampleBankOwner (const ServerObject& object)
{
    return dynamic_cast<SampleBankOwner*> (object.getProduct());
}

std::string MultiSampleSelectorParameterDescriptor::convertValueToText (const Value& value) const
{
    auto* bankOwner = holder != nullptr ? findSampleBankOwner (*holder) : owner;
    auto* bankManager = holder != nullptr && bankOwner != nullptr ? bankOwner->getSampleBankManager() : manager;
    if (bankOwner == nullptr || bankManager == nullptr)
        return missingText;

    const auto uuid = value.getUuid();
    if (isReservedUuid (uuid))
    {
        if (auto* multiSample = bankManager->findMultiSample (uuid))
            return multiSample->getName();
        return missingText;
    }
    std::string name;
    if (! uuid.isNull() && bankOwner->findSoundName (uuid, name))
        return name;
    return missingText;
}

Value MultiSampleSelectorParameterDescriptor::convertTextToValue (const std::string& text) const
{
    return Value::makeUuid (Uuid::parseOrNull (text));
}
} // namespace Corvane
