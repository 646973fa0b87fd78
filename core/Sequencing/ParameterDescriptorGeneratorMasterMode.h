#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{

/** How much of its timing a step generator takes from its master control. */
class ParameterDescriptorGeneratorMasterMode : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Master Sequence Control Only". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::GeneratorMasterMode, std::int32_t, 3, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorGeneratorMasterMode (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
