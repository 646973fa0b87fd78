#include "Catalogue/Mixer/ParameterDescriptorEffectType.h"

#include "Catalogue/Mixer/EffectAlgorithmBase.h"
#include "Catalogue/Mixer/EffectAlgorithmManager.h"

namespace Corvane
{
Value ParameterDescriptorEffectType::StorageConverter::toStorage (const ParameterDescriptor&, const Value& value) const
{
    auto& registry = EffectAlgorithmManager::getInstance();
    const auto index = value.getInt();
    if (index < 0 || index >= registry.getNumAlgorithms())
        return Value();
    return Value::makeUuid (registry.getAlgorithm (index).getAlgorithmId());
}

Value ParameterDescriptorEffectType::StorageConverter::fromStorage (const ParameterDescriptor&, const Value& stored) const
{
    return Value::makeInt (EffectAlgorithmManager::getInstance().findAlgorithmById (stored.getUuid()).getRegistryIndex());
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

std::int32_t ParameterDescriptorEffectType::getMaxInt() const
{
    return EffectAlgorithmManager::getInstance().getNumAlgorithms() - 1;
}

bool ParameterDescriptorEffectType::isValidValue (const Value& value) const
{
    return IntParameterDescriptor::isValidValue (value) && ! EffectAlgorithmManager::getInstance().isHidden (value.getInt());
}

ParameterDescriptor::ParameterType ParameterDescriptorEffectType::getType() const { return STRING_LIST; }

std::string ParameterDescriptorEffectType::convertValueToText (const Value& value) const
{
    // An index outside the registry would make the lookup throw; such values read as the nearest algorithm.
    return EffectAlgorithmManager::getInstance().getAlgorithm (value.isInt() ? clampedInt (value) : 0).getName();
}
} // namespace Corvane
