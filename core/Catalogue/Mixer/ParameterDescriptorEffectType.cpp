#include "Catalogue/Mixer/ParameterDescriptorEffectType.h"

#include "Catalogue/Mixer/EffectTypeList.h"

namespace Corvane
{
Value ParameterDescriptorEffectType::StorageConverter::toStorage (const ParameterDescriptor&, const Value& value) const
{
    const auto& types = EffectTypeList::getInstance();
    const auto index = value.getInt();
    if (index < 0 || index >= types.getNumAlgorithms())
        return Value();
    return Value::makeUuid (types.getIdentifierOf (index));
}

Value ParameterDescriptorEffectType::StorageConverter::fromStorage (const ParameterDescriptor&, const Value& stored) const
{
    return Value::makeInt (EffectTypeList::getInstance().findIndexById (stored.getUuid()));
}

const ParameterDescriptorEffectType::StorageConverter& ParameterDescriptorEffectType::StorageConverter::getInstance()
{
    static const StorageConverter instance;
    return instance;
}

ParameterDescriptorEffectType::ParameterDescriptorEffectType (const char* descriptorName)
    : IntParameterDescriptor (descriptorName, nullptr, &StorageConverter::getInstance())
{
}

std::int32_t ParameterDescriptorEffectType::getMaxInt() const { return EffectTypeList::getInstance().getNumAlgorithms() - 1; }

bool ParameterDescriptorEffectType::isValidValue (const Value& value) const
{
    // The range test comes first, so a client's index outside the list answers false instead of throwing.
    return IntParameterDescriptor::isValidValue (value) && ! EffectTypeList::getInstance().isHidden (value.getInt());
}

ParameterDescriptor::ParameterType ParameterDescriptorEffectType::getType() const { return STRING_LIST; }

std::string ParameterDescriptorEffectType::convertValueToText (const Value& value) const
{
    // An index outside the list would make the lookup throw; such values read as the nearest type.
    return EffectTypeList::getInstance().getNameOf (value.isInt() ? clampedInt (value) : 0);
}
} // namespace Corvane
