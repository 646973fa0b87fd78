#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Storage/NoteLength.pb.h"

namespace Corvane
{

/** A note length from "Off" to "2x Breve", ordered by duration; the stored enum numbers them otherwise. */
class NoteLengthParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "1/32". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::NoteLength, std::int32_t, 25, 3>;

    /** Makes the descriptor; values below `minimum` (0 or 1) are not valid although "Off" keeps its text. */
    NoteLengthParameterDescriptor (const char* name, std::int32_t minimum, bool modulatable);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
