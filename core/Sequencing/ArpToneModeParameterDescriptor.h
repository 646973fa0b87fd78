#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/Arpeggiator.pb.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

/** Whether a pattern plays the held notes or fixed notes. The catalogue writes the table. */
class ArpToneModeParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Normal". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ArpeggiatorPatternParams_ToneMode, std::int32_t, 2, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ArpToneModeParameterDescriptor (const char* name, bool modulatable = false);

    /** The table the catalogue fills after construction. */
    StorageConverter& getStorageTable() noexcept { return storageConverter; }
    /** The table. */
    const StorageConverter& getStorageTable() const noexcept { return storageConverter; }

private:
    StorageConverter storageConverter;
};

} // namespace Corvane::ArpeggiatorSlotDescriptors
