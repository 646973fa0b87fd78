#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/Arpeggiator.pb.h"

namespace Corvane
{

/** Whether a performance has an arpeggiator; stores the field number of the arpeggiator message (none for "Off"). */
class ParameterDescriptorArpeggiatorType : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Off". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::DynamicArpeggiator::ArpeggiatorTypeCase, std::int32_t, 2, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorArpeggiatorType (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
