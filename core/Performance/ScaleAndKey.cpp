/*
 * Links a stored scale UUID and a base key to a scale object that pitch lookups can use directly.
 * A change of the UUID parameter arrives in childValueChanged(), which looks the scale up in the
 * library and stores its pointer atomically. Lookups then read that pointer and the current base
 * key, without searching the library.
 */
#include "Performance/ScaleAndKey.h"

#include "Database/DatabaseUuidSelectorParameterDescriptor.h"
#include "Database/SoundDatabase.pb.h"
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Engine/Engine.h"
#include "Performance/Scale.h"
#include "Performance/ScaleLibrary.h"
#include "System/Context.h"

namespace Corvane
{
ScaleAndKey::ScaleAndKey (const char* name, bool save) : StorableServerObject (name), saveFlag (save)
{
    addParameter (scaleId, "Scale Id", DatabaseUuidSelectorParameterDescriptor::getDatabaseUuidSelector (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SCALE), Value::makeUuid (Uuid::null()), 1);
    addParameter (baseKey, "Base Key", &GenericDescriptors::nonModulatableKeySignature(), Value::makeInt (0), 1);
}

void ScaleAndKey::writeToMessage (ZubiProtocolMessage::ScaleAndKey& message)
{
    const auto& bytes = scaleId.getUuid().getBytes();
    message.set_scale_uuid (bytes.data(), bytes.size());
    baseKey.writeToIntParameterMessage (*message.mutable_base_key());
}

void ScaleAndKey::readFromMessage (const ZubiProtocolMessage::ScaleAndKey& message)
{
    // The bytes come from a stored message, so their length is passed along and decides whether
    // they form a UUID.
    const auto& stored = message.scale_uuid();
    const auto uuid = Uuid::fromBytes (stored.data(), stored.size());

    // An unchanged id is not announced, yet the entry must hold the library's scale for it.
    if (uuid == scaleId.getUuid())
        resolveScale();
    else
        scaleId.setValue (Value::makeUuid (uuid), ChangeType::direct);

    baseKey.readFromIntParameterMessage (message.base_key());
}

void ScaleAndKey::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);

    // Only the UUID needs a new lookup; the base key is read afresh for each note.
    if (child == &scaleId)
        resolveScale();

    // Changes made by readFromMessage() come through here too, so with the flag set, loading a
    // different UUID also schedules a write.
    if (! saveFlag)
        return;

    if (auto* product = getProduct())
        if (auto* engine = dynamic_cast<Engine*> (product->getEngine()))
            engine->scheduleSettingsWrite();
}

float ScaleAndKey::getPitchOffset (std::int32_t note) const noexcept
{
    const auto* resolved = getScale();
    // The base key's stored value is used, without modulation.
    return resolved != nullptr ? resolved->getPitchOffset (note, baseKey.getStoredInt()) : 0.0f;
}

void ScaleAndKey::resolveScale()
{
    // Without a Context as product there is no library to ask, and the pointer keeps its former
    // value. The entry does not own the scale. The release store pairs with the acquire load in
    // getScale().
    if (auto* context = dynamic_cast<Context*> (getProduct()))
        scale.store (context->getScaleLibrary().getScaleByUuid (scaleId.getUuid()), std::memory_order_release);
}
} // namespace Corvane
