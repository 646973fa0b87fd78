#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{

/** How one step moves to the next step's value. The catalogue writes the table. */
class StepTransitionTypeParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Step". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::StepTransitionType, std::int32_t, 4, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit StepTransitionTypeParameterDescriptor (const char* name, bool modulatable = false);

    /** The table the catalogue fills after construction. */
    StorageConverter& getStorageTable() noexcept { return storageConverter; }
    /** The table. */
    const StorageConverter& getStorageTable() const noexcept { return storageConverter; }

private:
    StorageConverter storageConverter;
};

} // namespace Corvane
