#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/LFO/LFO.pb.h"

namespace Corvane
{

/** Whether the LFO shape bends both half-cycles alike; the stored enum numbers the two the other way round. */
class ParameterDescriptorLfoShapeMode : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Asymmetric". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::LFO_ShapeMode, std::int32_t, 2, 1>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorLfoShapeMode (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
