#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/VoiceAssignmentSettings.pb.h"

namespace Corvane
{
/** Poly or mono voice assignment. */
class VoiceAssignModeDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as index 0. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::VoiceAssignmentSettings_Mode, std::int32_t, 2, 0>;

    /** Makes the descriptor over its 2 choices. */
    explicit VoiceAssignModeDescriptor (const char* name);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
