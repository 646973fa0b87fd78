/*
 * Pairs the two choice texts with the stored protobuf mode numbers, position by position, so both
 * lists must keep the same order.
 */
#include "Performance/VoiceAssignModeDescriptor.h"

#include <iterator>

namespace Corvane
{
namespace
{
const char* const choiceTexts[] = { "Poly", "Mono" };
}

VoiceAssignModeDescriptor::VoiceAssignModeDescriptor (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, static_cast<std::int32_t> (std::size (choiceTexts)),
                                          &storageTable(), false, 0)
{
}

const VoiceAssignModeDescriptor::StorageConverter& VoiceAssignModeDescriptor::storageTable()
{
    // Built on the first call and kept until the program ends, so the pointer given to the base
    // class stays valid.
    static const StorageConverter table { ZubiProtocolMessage::VoiceAssignmentSettings_Mode_MODE_POLY, ZubiProtocolMessage::VoiceAssignmentSettings_Mode_MODE_MONO };
    return table;
}
} // namespace Corvane
