/*
 * Keeps one rack entry's algorithm object and stored form, and competes for a slot of the shared
 * effect pool while the rack sounds. startSounding counts a reservation, the activation turns it
 * into a slot, and onActivate then has the enablement ask for the mixer cost. From there tick
 * refreshes the slot's request and finishes a pending release of the cost. Changes of type or
 * Enable reach the enablement through runOnEngine, and the pool's counts are changed under the
 * accounting mutex.
 */
#include "Mixer/DynamicInsertEffect.h"

#include "Database/SoundDatabase.pb.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Mixer/ParameterDescriptorEffectType.h"
#include "Catalogue/ResourceAccountingMutex.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Engine/HvtManager.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/MixerServices.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/InsertEffectContainerInfo.h"
#include "Object/ProductContext.h"
#include "Object/SynchronousCallQueue.h"
#include "Storage/ObjectInfo.pb.h"
#include "Utility/ReservedUuid.h"
#include "Voice/LegacyTypeResolution.h"

namespace Corvane
{
DynamicInsertEffect::DynamicInsertEffect (const char* name, InsertEffectContainerInfo& rack) : StorableServerObject (name), container (rack)
{
    setDatabaseDataType (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_EFFECT);
    registerNameAndTypeParameters (&GenericDescriptors::nameString(), &GenericDescriptors::effectType(), 0);
    applyDefaultName();
}

DynamicInsertEffect::~DynamicInsertEffect()
{
    // The call waits for the engine, so slot, reservation and cost are back before the members go.
    if (getActivationState() != inactive)
        runOnEngine ([this] { onDeactivate(); });
    // Without this, the parameter would keep a listener pointer to a destroyed effect.
    watchEnable (getTypedObject(), false);
}

void DynamicInsertEffect::setIndex (std::int32_t position)
{
    index = position;
    applyDefaultName();
}

std::string DynamicInsertEffect::getDefaultName() const { return "Effect " + std::to_string (index + 1); }

ProductContext* DynamicInsertEffect::getProduct() const { return container.getProduct(); }

void DynamicInsertEffect::setPerformance (Performance* newPerformance)
{
    performance = newPerformance;
    if (auto* object = getTypedObject())
        object->setPerformance (newPerformance);
}

EffectBase* DynamicInsertEffect::createTypedObject (std::int32_t type)
{
    const auto& algorithm = EffectAlgorithmManager::getInstance().getAlgorithm (type);
    EffectSlotConfiguration configuration;
    configuration.algorithm = &algorithm;
    configuration.performance = performance;
    configuration.insertEffect = this;
    configuration.rackContainer = &container;
    // In a track's rack there is no owner effect; in other racks the effect itself is the owner.
    configuration.ownerEffect = container.isOwnedByTrack() ? nullptr : this;
    // The caller receives the new object as a raw pointer and takes over its ownership.
    return algorithm.createEffect (configuration, configuration.ownerEffect).release();
}

void DynamicInsertEffect::aboutToReplaceTypedObject (EffectBase* oldObject)
{
    watchEnable (oldObject, false);
    // A sounding effect's old object may still be read by the engine's current tick.
    if (getActivationState() != inactive)
        runOnEngine ([] {});
}

void DynamicInsertEffect::typedObjectSet (EffectBase* newObject) { watchEnable (newObject, true); }

void DynamicInsertEffect::typedObjectChanged (EffectBase*)
{
    // An effect still waiting for its slot has not asked for a cost yet. Its onActivate will ask
    // with whatever object is in place by then.
    if (isActiveOrDeactivating())
        runOnEngine ([this] { enablement.typeChanged(); });
}

void DynamicInsertEffect::childValueChanged (Object* child, std::int32_t changeType)
{
    // While readFromMessage sets the type, the flag is left alone, because the read works out its
    // new value itself.
    if (child == &typeParameter && ! reading)
        keepsUnknownType = false;
    StorableServerObject::childValueChanged (child, changeType);
}

void DynamicInsertEffect::objectValueChanged (Object* object, std::int32_t)
{
    if (object == watchedEnable && isActiveOrDeactivating())
        runOnEngine ([this] { enablement.enableChanged(); });
}

// Keeps at most one registration: the previous parameter is let go on each call, whatever object
// is passed.
void DynamicInsertEffect::watchEnable (EffectBase* object, bool watch)
{
    if (watchedEnable != nullptr)
    {
        watchedEnable->removeListener (this);
        watchedEnable = nullptr;
    }
    if (! watch || object == nullptr)
        return;
    auto& enable = object->getEnableParameter();
    // An Enable parameter whose parent is not this object is left unwatched, so its changes do not
    // reach the enablement.
    if (enable.getParentObject() != static_cast<ServerObject*> (object))
        return;
    watchedEnable = &enable;
    enable.addListener (this);
}

// Blocks until the function has run, so callers may capture local state by reference. Without a
// product the function runs directly on the calling thread.
void DynamicInsertEffect::runOnEngine (const std::function<void()>& function)
{
    if (auto* product = getProduct())
        product->getSynchronousCallQueue().callAndWait (function);
    else
        function();
}

//==============================================================================
void DynamicInsertEffect::fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info)
{
    // Cleared first so that repeated calls do not pile up types.
    info.clear_additional_type();
    if (const auto* object = getTypedObject())
        object->appendAdditionalTypes (info);
}

void DynamicInsertEffect::writeToMessage (ZubiProtocolMessage::Effect& message)
{
    message.set_name (nameParameter.getStoredValue());
    // With a kept identifier the current type is only the "Off" shown in its place; writing that
    // type's identifier would lose the stored one.
    if (keepsUnknownType)
    {
        message.set_type_uuid (keptIdentifier);
        message.set_data (keptData);
    }
    else
    {
        const auto identifier = EffectAlgorithmManager::getInstance().getIdentifierOf (getType());
        message.set_type_uuid (identifier.getBytes().data(), identifier.getBytes().size());
        std::string data;
        auto* object = getTypedObject();
        // After a failed write the buffer is emptied, so no partial data is stored.
        if (object == nullptr || ! object->writeToBuffer (data))
            data.clear();
        message.set_data (data);
    }
    getUuidBytes (*message.mutable_copied_from_uuid());
}

void DynamicInsertEffect::readFromMessage (const ZubiProtocolMessage::Effect& message)
{
    const auto& registry = EffectAlgorithmManager::getInstance();
    // An effect stored before `type_uuid` names its algorithm by the field that holds its data;
    // it is read as that algorithm and written back in the current form.
    const bool older = message.type_uuid().empty();
    const auto identifier = effectTypeUuidFromMessage (message);
    const auto data = effectData (message);
    const bool off = older && identifier == ReservedUuid::forEffectAlgorithm (0).toUuid();
    std::int32_t type = 0;
    bool known = off;
    if (! off)
    {
        type = registry.findIndexById (identifier);
        // Mapping the index back to its identifier tells a real match from a fallback index.
        known = registry.getIdentifierOf (type) == identifier;
    }

    reading = true;
    // The type is set before the data is read, because the object that reads the data belongs to
    // the type.
    typeParameter.setValue (Value::makeInt (type), 2);
    reading = false;

    // Nothing stored is lost: an algorithm this instrument lacks is written back as it came.
    keepsUnknownType = ! known && (! off || ! data.empty());
    // Both kept strings are emptied for a known type, so nothing from an earlier read remains.
    keptIdentifier = keepsUnknownType ? std::string (identifier.getBytes().begin(), identifier.getBytes().end()) : std::string();
    keptData = keepsUnknownType ? data : std::string();

    nameParameter.setValue (Value::makeText (message.name()), 2);
    // A name equal to the default does not count as the user's own: "Effect 3" read at index 2
    // stays a default name.
    setUserNamed (message.name() != getDefaultName());
    if (known && ! data.empty())
        getTypedObject()->readFromBuffer (data);
    setUuid (message.copied_from_uuid());
}

//==============================================================================
EffectSlotManager& DynamicInsertEffect::pool() const { return *container.getServices()->effectSlots; }

void DynamicInsertEffect::startSounding (std::int32_t chain)
{
    const auto* services = container.getServices();
    if (services == nullptr)
        return;
    setTickCounter (services->tickCounter);
    chainIndex = static_cast<std::uint8_t> (chain);
    changed = false;

    bool mustWait = false;
    {
        const std::lock_guard lock (resourceAccountingMutex());
        auto& slots = pool();
        // Slots being freed count as room here but not in the wait test below. With 10 slots, 8
        // used, 1 being freed and 2 reserved, 2 is less than 3 and nothing is reclaimed; the count
        // then becomes 3, more than the 2 slots free now, so the activation waits.
        if (slots.slotsReserved >= slots.numSlots - slots.getNumUsed() + slots.slotsBeingFreed && services->heldPerformances != nullptr)
            services->heldPerformances->reclaimFromHeldPerformances (0, 1, 0);
        ++slots.slotsReserved;
        reservationOutstanding = true;
        mustWait = slots.slotsReserved > slots.numSlots - slots.getNumUsed();
    }
    startActivation (mustWait);
}

// Deactivates directly instead of requesting it, so no fade is waited for.
void DynamicInsertEffect::stopSounding() { onDeactivate(); }

// The caller holds the accounting mutex. A second call changes nothing once a slot is held, and
// when the pool has none the reservation stays outstanding for the next try.
void DynamicInsertEffect::takeSlot()
{
    if (slotIndex != none)
        return;
    const auto taken = pool().take();
    if (taken == EffectSlotManager::noSlot)
        return;
    slotIndex = static_cast<std::uint8_t> (taken);
    // The slot replaces the reservation, so onDeactivate must not give the reservation back as
    // well.
    reservationOutstanding = false;
}

bool DynamicInsertEffect::isDue()
{
    const std::lock_guard lock (resourceAccountingMutex());
    takeSlot();
    return slotIndex != none;
}

void DynamicInsertEffect::onActivate()
{
    {
        // The lock covers only the taking of the slot; requestActivation further down locks the
        // same mutex itself.
        const std::lock_guard lock (resourceAccountingMutex());
        takeSlot();
    }
    if (slotIndex == none)
        return;
    changed = true;
    auto& request = pool().getRequest (slotIndex);
    request.chainByte = chainIndex;
    request.serial = currentTick();
    // The request carries its chain and tick before the slot is activated with it.
    pool().getSlot (slotIndex).activateSlot (request);
    enablement.requestActivation();
}

void DynamicInsertEffect::onDeactivate()
{
    enablement.releaseCost();
    // The pool is reached through the services, so without them only the activation state is
    // reset.
    if (container.getServices() == nullptr)
    {
        resetActivation();
        return;
    }
    auto& slots = pool();
    // A slot taken by an activation that has not completed was never activated, so it needs no
    // reset.
    if (isActiveOrDeactivating() && slotIndex != none)
    {
        slots.getSlot (slotIndex).resetSlot();
        auto& request = slots.getRequest (slotIndex);
        request.chainByte = none;
        // The count rises only when the request really switches off, since tick compares it with
        // the count the slot has acknowledged.
        if (request.enabled)
        {
            request.enabled = false;
            ++request.changeCount;
        }
        request.holdParametersOf (EffectAlgorithmManager::getInstance().getAlgorithm (0));
        request.serial = currentTick();
    }
    {
        // The slot returns to the pool only after its request has been cleared above. Resetting
        // the index and the flag makes a repeated call give nothing back twice.
        const std::lock_guard lock (resourceAccountingMutex());
        if (slotIndex != none)
            slots.giveBack (slotIndex);
        slotIndex = none;
        if (reservationOutstanding)
            slots.giveBackReservation();
        reservationOutstanding = false;
    }
    chainIndex = none;
    resetActivation();
}

void DynamicInsertEffect::tick (const ModulationSourceData* voices, std::uint8_t& slotEntry)
{
    if (getPauser().isPaused())
        return;

    // Polling may take or lose the slot, so the state is tested afterwards.
    pollActivation();
    if (! isActiveOrDeactivating() || slotIndex == none)
    {
        slotEntry = none;
        return;
    }
    slotEntry = slotIndex;

    auto& request = pool().getRequest (slotIndex);
    auto& context = pool().getSlot (slotIndex);
    // While the cost is being let go the enablement is not polled; the slot's acknowledgement ends
    // the wait, not a tick count. If switching off raised the change count to 5, the cost stays
    // until the slot acknowledges 5.
    if (enablement.getActivationState() == pendingDeactivation)
    {
        // The slot has faded to "Off": the old cost goes, and an enabled effect asks again.
        if (! request.enabled && context.getAcknowledgedCount() == request.changeCount)
            enablement.onDeactivate();
    }
    else
        enablement.pollActivation();

    // The activity flag is false before the cost is committed and again while it is being let go.
    getTypedObject()->updateSlotRequest (voices, request, context, enablement.getActivationState() == active, currentTick());
    changed = false;
}

std::array<std::int32_t, 3> DynamicInsertEffect::getCostUsage() const noexcept { return { 0, 0, enablement.getHeldCost() }; }
} // namespace Corvane
