#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/LFO/LFO.pb.h"

namespace Corvane
{

/** Whether an LFO restarts with each note or runs freely. */
class ParameterDescriptorLfoSyncNotesMode : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Sync Notes". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::LFO_SyncNotesMode, std::int32_t, 2, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorLfoSyncNotesMode (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
