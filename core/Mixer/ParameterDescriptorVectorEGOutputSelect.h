#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/InstrumentTrack.pb.h"

namespace Corvane
{
/** Which vector-envelope output drives a track's volume: "X+", "X-", "Y+", "Y-" or "Off". */
class ParameterDescriptorVectorEGOutputSelect : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as index 4. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::InstrumentTrack_VectorEGOutputSelectType, std::int32_t, 5, 4>;

    /** Makes the descriptor over its 5 choices. */
    explicit ParameterDescriptorVectorEGOutputSelect (const char* name);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
