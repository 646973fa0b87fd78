/*
 * Switches between an empty arpeggiator and a standard slot, and stores the slot's settings. The
 * type decides which object exists, so the slot pointer is looked up anew for each use and is null
 * while the type is Off.
 */
#include "Sequencing/DynamicArpeggiator.h"

#include "Catalogue/ArpeggiatorDescriptors.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

DynamicArpeggiator::DynamicArpeggiator (const char* name) : StorableServerObject (name)
{
    registerTypeParameters (&ArpeggiatorDescriptors::arpeggiatorType(), off);
}

ArpeggiatorSlotBase* DynamicArpeggiator::createTypedObject (std::int32_t type)
{
    if (type == standard)
        return new ArpeggiatorSlot (this, ownerActive);
    // An object is returned for Off too, because getArpeggiator() dereferences it without a check.
    return new ArpeggiatorSlotBase ("Arpeggiator");
}

ArpeggiatorSlot* DynamicArpeggiator::getSlot() const { return dynamic_cast<ArpeggiatorSlot*> (getTypedObject()); }

bool DynamicArpeggiator::isArpeggiatorActive() const
{
    // A paused arpeggiator is being replaced: keys go past it meanwhile.
    if (isPaused())
        return false;
    const auto* slot = getSlot();
    return getType() == standard && slot != nullptr && slot->getStoredEnable();
}

void DynamicArpeggiator::writeToMessage (zpm::DynamicArpeggiator& message)
{
    // With Off nothing is set, so the case stays 0 and reads back as Off.
    if (auto* slot = getSlot(); slot != nullptr && getType() == standard)
        slot->writeToMessage (*message.mutable_arpeggiator_standard());
}

void DynamicArpeggiator::readFromMessage (const zpm::DynamicArpeggiator& message)
{
    // The type goes first since it replaces the object; a slot fetched earlier would be the old
    // one.
    typeParameter.setValueFromStorage (Value::makeInt (static_cast<std::int32_t> (message.arpeggiator_type_case())));
    if (auto* slot = getSlot(); slot != nullptr && getType() == standard)
        slot->readFromMessage (message.has_arpeggiator_standard() ? message.arpeggiator_standard() : zpm::Arpeggiator::default_instance());
}
} // namespace Corvane
