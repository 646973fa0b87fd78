#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/VoiceAssignmentSettings.pb.h"

namespace Corvane
{
/** Which note a mono voice follows: "Low", "High", "Last" and, in the four-choice form, "Duo".
    Both forms share one text list and one table. */
class MonoPriorityDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as "Last". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::VoiceAssignmentSettings_MonoPriority, std::int32_t, 4, 2>;

    /** Makes the three-choice form, or the four-choice form with "Duo". */
    MonoPriorityDescriptor (const char* name, bool withDuo);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
