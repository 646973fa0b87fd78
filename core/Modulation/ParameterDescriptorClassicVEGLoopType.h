#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.pb.h"

namespace Corvane
{

/** Which points of the classic vector envelope loop, forward or back and forth. */
class ParameterDescriptorClassicVEGLoopType : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "0->3". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ClassicVectorEG_LoopType, std::int32_t, 5, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorClassicVEGLoopType (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
