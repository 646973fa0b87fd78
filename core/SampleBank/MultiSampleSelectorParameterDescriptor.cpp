#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"

#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBankOwner.h"
#include "Utility/ReservedUuid.h"

namespace Corvane
{
MultiSampleSelectorParameterDescriptor::MultiSampleSelectorParameterDescriptor (SampleBankManager& bankManager, SampleBankOwner& bankOwner)
    : ParameterDescriptor (descriptorName), manager (bankManager), owner (bankOwner)
{
}

std::string MultiSampleSelectorParameterDescriptor::convertValueToText (const Value& value) const
{
    const auto uuid = value.getUuid();
    if (isReservedUuid (uuid))
    {
        if (auto* multiSample = manager.findMultiSample (uuid))
            return multiSample->getName();
        return missingText;
    }
    std::string name;
    if (! uuid.isNull() && owner.findSoundName (uuid, name))
        return name;
    return missingText;
}

Value MultiSampleSelectorParameterDescriptor::convertTextToValue (const std::string& text) const
{
    return Value::makeUuid (Uuid::parseOrNull (text));
}
} // namespace Corvane
