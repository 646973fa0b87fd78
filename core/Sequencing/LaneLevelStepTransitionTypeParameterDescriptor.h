#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{

/** How a lane moves between step values, or "Use Step's Setting". The catalogue writes the table. */
class LaneLevelStepTransitionTypeParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Use Step's Setting". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::LaneLevelStepTransitionType, std::int32_t, 5, 4>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit LaneLevelStepTransitionTypeParameterDescriptor (const char* name, bool modulatable = false);

    /** The table the catalogue fills after construction. */
    StorageConverter& getStorageTable() noexcept { return storageConverter; }
    /** The table. */
    const StorageConverter& getStorageTable() const noexcept { return storageConverter; }

private:
    StorageConverter storageConverter;
};

} // namespace Corvane
