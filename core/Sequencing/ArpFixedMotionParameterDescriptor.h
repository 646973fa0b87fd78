#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/Arpeggiator.pb.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

/** Whether fixed notes follow the played order or all sound at once. The catalogue writes the table. */
class ArpFixedMotionParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Trigger As Played". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ArpeggiatorFixedNoteParams_FixedMotion, std::int32_t, 2, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ArpFixedMotionParameterDescriptor (const char* name, bool modulatable = false);

    /** The table the catalogue fills after construction. */
    StorageConverter& getStorageTable() noexcept { return storageConverter; }
    /** The table. */
    const StorageConverter& getStorageTable() const noexcept { return storageConverter; }

private:
    StorageConverter storageConverter;
};

} // namespace Corvane::ArpeggiatorSlotDescriptors
