#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Storage/NoteLength.pb.h"

namespace Corvane
{

/** A note value of swing or arpeggio steps; the stored enum numbers them in another order. */
class TempoResolutionParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "1/8". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::TempoResolution, std::int32_t, 8, 5>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit TempoResolutionParameterDescriptor (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
