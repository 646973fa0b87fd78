#include "SampleBank/DynamicMultiSampleSetVelocityZone.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Catalogue/SampleBank/SampleBankChoiceLists.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "SampleBank/MultiSampleSetVelocityZone.h"
#include "SampleBank/WaveSequenceVelocityZone.h"

namespace Corvane
{
namespace
{
constexpr std::int32_t waveSequenceType = 1;
} // namespace

DynamicMultiSampleSetVelocityZone::DynamicMultiSampleSetVelocityZone (const char* name) : StorableServerObject (name)
{
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText ("Unnamed"), 1);
    addParameter (type, "Type", &PerformanceDescriptors::velocityZoneTypes(), Value::makeInt (0), 1);
    zone = createZone (0, 0);
    zone->setNameWithoutNotification ("Object");
    addChild (zone.get());
}

DynamicMultiSampleSetVelocityZone::~DynamicMultiSampleSetVelocityZone()
{
    // Members die before the base detaches its children, so detach them now.
    removeChildrenInternal (0, getNumChildren(), false);
}

std::unique_ptr<DynamicMultiSampleSetVelocityZone::TypedZone> DynamicMultiSampleSetVelocityZone::createZone (std::int32_t zoneType,
                                                                                                            std::int32_t index)
{
    if (zoneType == waveSequenceType)
        return std::make_unique<WaveSequenceVelocityZone> (index);
    return std::make_unique<MultiSampleSetVelocityZone>();
}

std::int32_t DynamicMultiSampleSetVelocityZone::getIndex() const
{
    auto* list = getParentObject();
    return list != nullptr ? std::max (0, list->indexOfChild (this)) : 0;
}

void DynamicMultiSampleSetVelocityZone::rebuildZone()
{
    auto replacement = createZone (type.getStoredInt(), getIndex());
    replacement->setNameWithoutNotification ("Object");
    replaceChild (indexOfChild (zone.get()), replacement.get(), false);
    zone = std::move (replacement);

    if (! userNamed)
    {
        applyingDefaultName = true;
        nameParameter.setValue (Value::makeText (zone->defaultName()), ChangeType::direct);
        applyingDefaultName = false;
    }
}

void DynamicMultiSampleSetVelocityZone::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);
    if (child == &type)
        rebuildZone();
    else if (child == &nameParameter && ! applyingDefaultName)
        userNamed = true;
}

void DynamicMultiSampleSetVelocityZone::writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    zone->writeToMessage (message);
}

void DynamicMultiSampleSetVelocityZone::readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    const auto storedType = message.has_wave_sequencer() ? waveSequenceType : 0;
    type.setValue (Value::makeInt (storedType), ChangeType::direct);
    zone->readFromMessage (message);
}
} // namespace Corvane
