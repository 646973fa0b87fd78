/*
 * Gives the string-list base the four macro responses as texts, with a table that turns each
 * position into its stored number.
 */
#include "Performance/ParameterDescriptorAssignableMacroType.h"

#include <iterator>

namespace Corvane
{
namespace
{
const char* const choiceTexts[] = { "Continuous (-/+)", "Continuous (+)", "Switch (-/+)", "Switch (0/+)" };
}

// The count follows the text array, but StorageConverter is fixed at four entries, so a new choice
// needs both changed.
ParameterDescriptorAssignableMacroType::ParameterDescriptorAssignableMacroType (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, static_cast<std::int32_t> (std::size (choiceTexts)),
                                          &storageTable(), false, 0)
{
}

const ParameterDescriptorAssignableMacroType::StorageConverter& ParameterDescriptorAssignableMacroType::storageTable()
{
    // Same order as choiceTexts: index 2, "Switch (-/+)", pairs with SWITCH_MINUS_PLUS.
    static const StorageConverter table { ZubiProtocolMessage::AssignableMacroModifier_Type_CONTINUOUS_MINUS_PLUS, ZubiProtocolMessage::AssignableMacroModifier_Type_CONTINUOUS_ZERO_PLUS, ZubiProtocolMessage::AssignableMacroModifier_Type_SWITCH_MINUS_PLUS, ZubiProtocolMessage::AssignableMacroModifier_Type_SWITCH_ZERO_PLUS };
    return table;
}
} // namespace Corvane
