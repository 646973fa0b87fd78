/*
 * Keeps an ordered list of velocity zones and passes activation, bank detachment and storage on to
 * them. An atomic flag caches whether a zone needs start caches, so that unforced activation and
 * deactivation can return without walking the list. Database rows of plain multisamples and stored
 * messages both rebuild the zone list in place. A change that cannot be applied directly waits
 * until the patch is silent.
 */
#include "SampleBank/MultiSampleSet.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"
#include "SampleBank/MultiSampleSetVelocityZone.h"
#include "Object/ProductContext.h"
#include "Performance/ProgramPatchBase.h"
#include "SampleBank/SampleBankOwner.h"

#include <thread>

namespace Corvane
{
MultiSampleSet::MultiSampleSet (const char* name) : StorableServerObject (name)
{
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText ("Unnamed"), 1);
    addChild (&zones);
}

MultiSampleSet::~MultiSampleSet()
{
    // Members die before the base detaches its children, so detach them now.
    removeChildrenInternal (0, getNumChildren(), false);
}

MultiSampleSetVelocityZoneBase* MultiSampleSet::getZone (std::int32_t index) const
{
    auto* slot = zones.getSlot (index);
    return slot != nullptr ? &slot->getZone() : nullptr;
}

MultiSampleSetVelocityZoneBase* MultiSampleSet::findZoneForVelocity (std::int32_t velocity) const
{
    // Zones may overlap, and order decides: if the zones at 1 and 2 both accept velocity 80, the
    // one at 1 is returned and the other is not asked.
    for (std::int32_t i = 0; i < getNumZones(); ++i)
        if (auto* zone = getZone (i); zone != nullptr && zone->acceptsVelocity (velocity))
            return zone;
    return nullptr;
}

void MultiSampleSet::refreshAvailability()
{
    // The result is gathered in a local and stored once, so a reader on another thread sees the
    // old or the new answer and no passing false.
    bool streamed = false;
    for (std::int32_t i = 0; i < getNumZones() && ! streamed; ++i)
        if (auto* zone = getZone (i))
            streamed = zone->needsStartCaches();
    streamedZones.store (streamed);
}

void MultiSampleSet::activate (PoolObject::LoadStatusListener* tracker, bool force)
{
    // A forced call must get past this check, because the flag describes the multisamples resolved
    // so far and forcing may resolve others.
    if (! force && ! hasStreamedZones())
        return;
    for (std::int32_t i = 0; i < getNumZones(); ++i)
        if (auto* zone = getZone (i); zone != nullptr && (force || zone->needsStartCaches()))
            zone->activate (tracker, force);
}

void MultiSampleSet::deactivate()
{
    if (! hasStreamedZones())
        return;
    for (std::int32_t i = 0; i < getNumZones(); ++i)
        if (auto* zone = getZone (i); zone != nullptr && zone->needsStartCaches())
            zone->deactivate();
}

void MultiSampleSet::detachSampleData()
{
    for (std::int32_t i = 0; i < getNumZones(); ++i)
        if (auto* zone = getZone (i))
            zone->detachSampleData();
}

void MultiSampleSet::reattachSampleData()
{
    for (std::int32_t i = 0; i < getNumZones(); ++i)
        if (auto* zone = getZone (i))
            zone->reattachSampleData();
    // A zone may now play from another bank or have no multisample at all, so the flag is worked
    // out again after all zones have resolved.
    refreshAvailability();
}

void MultiSampleSet::runWithEngineSafety (const std::function<void()>& function)
{
    if (canApplyDirectly())
    {
        function();
        return;
    }

    // The destructor of Release lowers the count again after the change has run, also when the
    // function throws.
    adjustUsage (1);
    struct Release
    {
        ~Release() { set.adjustUsage (-1); }
        MultiSampleSet& set;
    } release { *this };

    auto* patch = getProgramPatch();
    auto* product = getProduct();
    if (patch != nullptr && product != nullptr)
        while (patch->hasSoundingOrPendingVoices())
        {
            // The stop is requested on every pass, so voices that begin between two checks are
            // stopped too. A patch found silent at the third check has slept twice, at least 48
            // ms.
            product->getSynchronousCallQueue().callAndWait ([patch] { patch->stopVoices(); });
            std::this_thread::sleep_for (voiceStopPollInterval);
        }

    StorableServerObject::runWithEngineSafety (function);
}

const std::int32_t* MultiSampleSet::getDatabaseDataTypes() const
{
    // Static, because callers receive a bare pointer to the array.
    static const std::int32_t types[] = { dataTypeMultiSampleSet, dataTypeMultiSample, 0 };
    return types;
}

bool MultiSampleSet::copyFromDatabase (std::int64_t rowId, bool applyDirectly)
{
    if (! applyDirectly)
        return DatabaseObject::copyFromDatabase (rowId, false);

    std::int32_t dataType = 0;
    Uuid uuid;
    std::string name;
    // Both sources fill the same three variables. The shared sound library is read only when the
    // product has no bank owner.
    auto* owner = MultiSampleSelectorParameterDescriptor::findSampleBankOwner (*this);
    ZubiProtocolMessage::SoundDatabase::Record record;
    if (owner != nullptr)
    {
        if (! owner->readSoundRecord (rowId, dataType, uuid, name))
            return false;
    }
    else if (SoundLibrary::getInstance()->readRecord (rowId, record))
    {
        dataType = record.data_type();
        uuid = Uuid::fromBytes (record.info().uuid().data(), record.info().uuid().size());
        name = record.info().name();
    }
    else
        return false;

    // The type is checked before the first change to the zones, so a row refused here leaves the
    // set as it was.
    switch (dataType)
    {
        case dataTypeSample:
            return false;
        case dataTypeMultiSampleSet:
            return DatabaseObject::copyFromDatabase (rowId, true);
        case dataTypeMultiSample:
            break;
        default:
            return true;
    }

    // The list is emptied and a new zone made, instead of reusing the first, so that settings of
    // the old zones do not carry over to the new sound.
    zones.deleteChildren (0, zones.getNumChildren(), ChangeType::direct);
    zones.createChildren (0, 1, ChangeType::direct);
    if (auto* zone = dynamic_cast<MultiSampleSetVelocityZone*> (getZone (0)))
        zone->getMultiSampleParameter().setValue (Value::makeUuid (uuid), ChangeType::direct);
    nameParameter.setValue (Value::makeText (name), ChangeType::direct);

    // With row 12 loaded, copying row 12 again rebuilds the zone but keeps the identity and sends
    // no notification.
    if (rowId != getLoadedRowId())
    {
        setLoadedIdentity (uuid, rowId);
        notifyDatabaseIdChanged();
    }
    return true;
}

void MultiSampleSet::writeToMessage (ZubiProtocolMessage::MultiSampleSet& message)
{
    message.set_name (std::string (nameParameter.getValue().getTextView()));
    for (std::int32_t i = 0; i < getNumZones(); ++i)
        zones.getSlot (i)->writeToMessage (*message.add_velocity_zone());
    getUuidBytes (*message.mutable_copied_from_uuid());
}

void MultiSampleSet::readFromMessage (const ZubiProtocolMessage::MultiSampleSet& message)
{
    nameParameter.setValue (Value::makeText (message.name()), ChangeType::direct);

    const auto stored = message.velocity_zone_size();
    const auto present = zones.getNumChildren();
    // Only the difference is removed or added at the end: 5 present and 3 stored deletes 2 from
    // index 3, while 2 present and 5 stored creates 3 from index 2. Zones that stay are
    // overwritten below.
    if (stored < present)
        zones.deleteChildren (stored, present - stored, ChangeType::direct);
    else if (stored > present)
        zones.createChildren (present, stored - present, ChangeType::direct);

    // The list is counted again, so one that came out shorter than the message is not indexed past
    // its end.
    for (std::int32_t i = 0; i < std::min (stored, zones.getNumChildren()); ++i)
        zones.getSlot (i)->readFromMessage (message.velocity_zone (i));

    setUuid (message.copied_from_uuid());
}
} // namespace Corvane
