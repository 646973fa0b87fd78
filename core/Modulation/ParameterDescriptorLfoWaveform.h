#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/LFO/LFO.pb.h"

namespace Corvane
{

/** The 19 LFO waveforms, stored as their own index. */
class ParameterDescriptorLfoWaveform : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Triangle". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::LFO_Waveform, std::int32_t, 19, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorLfoWaveform (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
