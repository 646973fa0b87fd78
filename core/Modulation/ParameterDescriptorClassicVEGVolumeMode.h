#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.pb.h"

namespace Corvane
{

/** How the classic vector envelope keeps the volume of its mixed sources. */
class ParameterDescriptorClassicVEGVolumeMode : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Loud". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ClassicVectorEG_VolumeMode, std::int32_t, 2, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorClassicVEGVolumeMode (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
