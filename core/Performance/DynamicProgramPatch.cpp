/*
 * Keeps the engine in step while the patch object in a slot is exchanged, and carries that patch
 * to and from storage. A type change has two halves: the old patch is silenced and deactivated
 * before it goes, and the new one is activated once it is in place. Both halves go through the
 * product's synchronous call queue, and only while the slot's `active` flag is set. Reading sets
 * the type before the patch data, because the data has to reach a patch of the matching model.
 */
#include "Performance/DynamicProgramPatch.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/ParameterDescriptorPatchVoiceType.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Object/ProductContext.h"
#include "Object/SynchronousCallQueue.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Performance/Program.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/VoiceModelBase.h"
#include "Voice/LegacyTypeResolution.h"
#include "Voice/VoiceModelManager.h"

namespace Corvane
{
DynamicProgramPatch::DynamicProgramPatch (const char* name, Program* owner, std::int32_t index)
    : StorableServerObject (name), program (owner), patchIndex (index)
{
    registerNameAndTypeParameters (&GenericDescriptors::nameString(), &PerformanceDescriptors::patchVoiceType(), 0);
    applyDefaultName();
}

DynamicProgramPatch::~DynamicProgramPatch()
{
    if (active)
        deactivate();
}

ProgramPatchBase* DynamicProgramPatch::createTypedObject (std::int32_t type)
{
    auto patch = VoiceModelManager::getInstance().getVoiceModel (type).createPatch (program);
    patch->setPatchIndex (patchIndex);
    patch->setSlot (this);
    return patch.release();
}

// Returns only after `function` has run, so the callers can capture raw patch pointers. Without a
// product there is no queue, and the function runs on the calling thread.
void DynamicProgramPatch::runOnEngine (const std::function<void()>& function)
{
    auto* product = getProduct();
    if (product != nullptr)
        product->getSynchronousCallQueue().callAndWait (function);
    else
        function();
}

void DynamicProgramPatch::aboutToReplaceTypedObject (ProgramPatchBase* oldPatch)
{
    if (active)
        runOnEngine ([this, oldPatch]
        {
            // Tested again because the outer test was made before the call was queued.
            if (! active)
                return;
            // Voices are released while the patch is still active; without a sounding state only
            // the deactivation remains.
            if (auto* state = program != nullptr ? program->getSoundingState() : nullptr)
                state->releaseAllVoices();
            oldPatch->onDeactivate();
        });

    oldPatch->aboutToBeReplaced();
}

void DynamicProgramPatch::typedObjectSet (ProgramPatchBase* newPatch)
{
    if (active)
        runOnEngine ([this, newPatch]
        {
            // The slot doesn't remember the mode it was activated with, so a replacement patch
            // starts with mode 0.
            if (active)
                newPatch->activate (0, getPauser().isPaused());
        });
}

std::string DynamicProgramPatch::getDefaultName() const { return "Patch " + std::to_string (patchIndex + 1); }

void DynamicProgramPatch::childValueChanged (Object* child, std::int32_t changeType)
{
    // Clearing the flag is enough: the kept UUID and data are only read while it is set.
    if (child == &typeParameter)
        keepsUnknownType = false;
    NamedDynamicTypedObject::childValueChanged (child, changeType);
}

void DynamicProgramPatch::setPatchIndex (std::int32_t index)
{
    // Stored first because the default name is built from it: index 2 gives "Patch 3".
    patchIndex = index;
    if (auto* patch = getTypedObject())
        patch->setPatchIndex (index);
    applyDefaultName();
}

void DynamicProgramPatch::activate (std::int32_t mode)
{
    // Set even without a patch, so that `typedObjectSet` activates one that arrives later.
    active = true;
    if (auto* patch = getTypedObject())
        patch->activate (mode, getPauser().isPaused());
}

void DynamicProgramPatch::deactivate()
{
    if (auto* patch = getTypedObject())
        patch->onDeactivate();
    active = false;
}

void DynamicProgramPatch::writeToMessage (ZubiProtocolMessage::VoiceModelPatch& message)
{
    message.set_name (std::string (nameParameter.getValue().getTextView()));

    if (keepsUnknownType)
    {
        const auto& bytes = unknownTypeUuid.getBytes();
        message.set_type_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
        message.set_data (unknownData);
        return;
    }

    const auto typeUuid = VoiceModelManager::getInstance().getTypeUuidOf (static_cast<std::int32_t> (getType()));
    const auto& bytes = typeUuid.getBytes();
    message.set_type_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));

    // Stays empty for a missing or non-storable patch.
    std::string data;
    if (auto* patch = getTypedObject(); patch != nullptr && patch->isStorable())
        patch->writeToBuffer (data);
    message.set_data (data);
}

void DynamicProgramPatch::readFromMessage (const ZubiProtocolMessage::VoiceModelPatch& message)
{
    const auto typeUuid = voiceModelTypeUuidFromMessage (message);
    const auto data = voiceModelPatchData (message);

    typeParameter.setValueFromStorage (Value::makeUuid (typeUuid));

    // Kept after the type change, which forgets it.
    const auto& registry = VoiceModelManager::getInstance();
    // Looks the UUID up and translates the index back; a different result means that no registered
    // model has it.
    keepsUnknownType = registry.getTypeUuidOf (registry.indexOfTypeUuid (typeUuid)) != typeUuid;
    if (keepsUnknownType)
    {
        unknownTypeUuid = typeUuid;
        unknownData = data;
    }

    nameParameter.setValue (Value::makeText (message.name()), ChangeType::direct);

    if (auto* patch = getTypedObject(); patch != nullptr && ! keepsUnknownType && patch->isStorable())
        patch->readFromBuffer (data);
}
} // namespace Corvane
