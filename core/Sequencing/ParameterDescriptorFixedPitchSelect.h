#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{

/** Whether a sample step plays at a fixed pitch. */
class ParameterDescriptorFixedPitchSelect : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Original". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::FixedPitchSelect, std::int32_t, 4, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorFixedPitchSelect (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
