/*
 * Gives the string-list base the texts and stored numbers of the mono priority choices, which are
 * matched by position.
 */
#include "Performance/MonoPriorityDescriptor.h"

namespace Corvane
{
namespace
{
// Keep this order in step with storageTable. "Duo" has to stay last, because the three-choice form
// leaves it out by passing a count of 3.
const char* const priorityTexts[] = { "Low", "High", "Last", "Duo" };
}

MonoPriorityDescriptor::MonoPriorityDescriptor (const char* descriptorName, bool withDuo)
    : FixedStringListParameterDescriptor (descriptorName, priorityTexts, withDuo ? 4 : 3, &storageTable(), false, 0)
{
}

const MonoPriorityDescriptor::StorageConverter& MonoPriorityDescriptor::storageTable()
{
    static const StorageConverter table { ZubiProtocolMessage::VoiceAssignmentSettings_MonoPriority_MONO_PRIORITY_LOW,
                                          ZubiProtocolMessage::VoiceAssignmentSettings_MonoPriority_MONO_PRIORITY_HIGH,
                                          ZubiProtocolMessage::VoiceAssignmentSettings_MonoPriority_MONO_PRIORITY_LAST,
                                          ZubiProtocolMessage::VoiceAssignmentSettings_MonoPriority_MONO_PRIORITY_DUO };
    return table;
}
} // namespace Corvane
