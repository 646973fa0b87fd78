#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"

namespace Corvane
{

/** Which channels the piano model sends to its output. */
class ParameterDescriptorOutputSelect : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Stereo". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::RvxPianoType_OutputSelect, std::int32_t, 4, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorOutputSelect (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
