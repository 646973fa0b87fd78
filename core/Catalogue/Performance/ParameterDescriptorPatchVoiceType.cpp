/*
 * Translates a patch's voice model between index, name and type UUID by asking the current
 * VoiceModelTypeList on each call. An index has meaning only for the list in force, while the
 * stored UUID still finds its model when positions change.
 */
#include "Catalogue/Performance/ParameterDescriptorPatchVoiceType.h"

#include "Catalogue/Performance/VoiceModelTypeList.h"

namespace Corvane
{
Value ParameterDescriptorPatchVoiceType::StorageConverter::toStorage (const ParameterDescriptor&, const Value& value) const
{
    const auto& models = VoiceModelTypeList::getInstance();
    const auto index = value.getInt();
    // getTypeUuidOf() throws for an index outside the list, so such an index is stored as an empty
    // Value instead.
    if (index < 0 || index >= models.getNumVoiceModels())
        return Value();
    return Value::makeUuid (models.getTypeUuidOf (index));
}

Value ParameterDescriptorPatchVoiceType::StorageConverter::fromStorage (const ParameterDescriptor&, const Value& stored) const
{
    return Value::makeInt (VoiceModelTypeList::getInstance().indexOfTypeUuid (stored.getUuid()));
}

const ParameterDescriptorPatchVoiceType::StorageConverter& ParameterDescriptorPatchVoiceType::StorageConverter::getInstance()
{
    static const StorageConverter instance;
    return instance;
}

ParameterDescriptorPatchVoiceType::ParameterDescriptorPatchVoiceType (const char* descriptorName)
    : IntParameterDescriptor (descriptorName, nullptr, &StorageConverter::getInstance())
{
}

// While no registry is set the list holds one model, so the maximum is 0 and "Off" is the only
// choice.
std::int32_t ParameterDescriptorPatchVoiceType::getMaxInt() const { return VoiceModelTypeList::getInstance().getNumVoiceModels() - 1; }

ParameterDescriptor::ParameterType ParameterDescriptorPatchVoiceType::getType() const { return STRING_LIST; }

std::string ParameterDescriptorPatchVoiceType::convertValueToText (const Value& value) const
{
    // An index outside the list would make the lookup throw; such values read as the nearest model.
    return VoiceModelTypeList::getInstance().getNameOf (value.isInt() ? clampedInt (value) : 0);
}

Value ParameterDescriptorPatchVoiceType::convertTextToValue (const std::string& text) const
{
    // The search skips index 0, but "Off" still converts because a search without a match returns
    // 0.
    return Value::makeInt (VoiceModelTypeList::getInstance().indexOfVoiceModelNamed (text));
}
} // namespace Corvane
