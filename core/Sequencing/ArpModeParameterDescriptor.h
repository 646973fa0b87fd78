#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/Arpeggiator.pb.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

/** The order in which the arpeggiator plays the held notes. The catalogue writes the table. */
class ArpModeParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Up". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::Arpeggiator_Mode, std::int32_t, 5, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ArpModeParameterDescriptor (const char* name, bool modulatable = false);

    /** The table the catalogue fills after construction. */
    StorageConverter& getStorageTable() noexcept { return storageConverter; }
    /** The table. */
    const StorageConverter& getStorageTable() const noexcept { return storageConverter; }

private:
    StorageConverter storageConverter;
};

} // namespace Corvane::ArpeggiatorSlotDescriptors
