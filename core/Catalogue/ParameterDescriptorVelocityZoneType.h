#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/PCM/MultiSampleSet.pb.h"

namespace Corvane
{
/** The content of a multisample velocity zone: a multisample or a wave sequence, stored as the case of the zone oneof. */
class ParameterDescriptorVelocityZoneType : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as index 0. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::MultiSampleSet_VelocityZone::ZoneMultisampleTypeCase, std::int32_t, 2, 0>;

    /** Makes the descriptor over its 2 choices. */
    explicit ParameterDescriptorVelocityZoneType (const char* name);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
