#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/Arpeggiator.pb.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

/** How many pattern steps fall on one beat. The catalogue writes the table. */
class ArpStepsPerBeatParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "x1". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ArpeggiatorPatternParams_StepsPerBeat, std::int32_t, 3, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ArpStepsPerBeatParameterDescriptor (const char* name, bool modulatable = false);

    /** The table the catalogue fills after construction. */
    StorageConverter& getStorageTable() noexcept { return storageConverter; }
    /** The table. */
    const StorageConverter& getStorageTable() const noexcept { return storageConverter; }

private:
    StorageConverter storageConverter;
};

} // namespace Corvane::ArpeggiatorSlotDescriptors
