#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{

/** The ratio by which a tempo-mode timing lane divides its step lengths. */
class SpeedRatioParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Normal". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::SpeedRatio, std::int32_t, 11, 5>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit SpeedRatioParameterDescriptor (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
