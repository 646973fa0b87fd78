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
    registerNameAndTypeParameters (&GenericDescriptors::nameString(), &PerformanceDescriptors::velocityZoneTypes(), 0);
}

DynamicMultiSampleSetVelocityZone::~DynamicMultiSampleSetVelocityZone() = default;

std::unique_ptr<DynamicMultiSampleSetVelocityZone::TypedZone> DynamicMultiSampleSetVelocityZone::createZone (std::int32_t zoneType,
                                                                                                            std::int32_t index)
{
    if (zoneType == waveSequenceType)
        return std::make_unique<WaveSequenceVelocityZone> (index);
    return std::make_unique<MultiSampleSetVelocityZone>();
}

MultiSampleSetVelocityZoneBase* DynamicMultiSampleSetVelocityZone::createTypedObject (std::int32_t type)
{
    return createZone (type, getIndex()).release();
}

std::string DynamicMultiSampleSetVelocityZone::getDefaultName() const
{
    return getZone().defaultName();
}

std::int32_t DynamicMultiSampleSetVelocityZone::getIndex() const
{
    auto* list = getParentObject();
    return list != nullptr ? std::max (0, list->indexOfChild (this)) : 0;
}

DynamicMultiSampleSetVelocityZone::TypedZone& DynamicMultiSampleSetVelocityZone::getStoredZone() const
{
    // The factory builds only typed zones.
    return dynamic_cast<TypedZone&> (getZone());
}

void DynamicMultiSampleSetVelocityZone::writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    getStoredZone().writeToMessage (message);
}

void DynamicMultiSampleSetVelocityZone::readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    const auto storedType = message.has_wave_sequencer() ? waveSequenceType : 0;
    if (storedType != getType())
        runWithEngineSafety ([&] { typeParameter.setValue (Value::makeInt (storedType), ChangeType::direct); });
    getStoredZone().readFromMessage (message);
}
} // namespace Corvane
