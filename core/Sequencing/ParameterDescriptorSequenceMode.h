#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{

/** Whether a sequence runs in seconds or follows the tempo. The catalogue writes the table. */
class ParameterDescriptorSequenceMode : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Time". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::SequenceMode, std::int32_t, 2, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorSequenceMode (const char* name, bool modulatable = false);

    /** The table the catalogue fills after construction. */
    StorageConverter& getStorageTable() noexcept { return storageConverter; }
    /** The table. */
    const StorageConverter& getStorageTable() const noexcept { return storageConverter; }

private:
    StorageConverter storageConverter;
};

} // namespace Corvane
