#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"

namespace Corvane
{

/** The number of keys of the modelled piano. */
class ParameterDescriptorKeybedSize : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "88 Keys". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::RvxPianoType_KeybedSize, std::int32_t, 3, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorKeybedSize (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
