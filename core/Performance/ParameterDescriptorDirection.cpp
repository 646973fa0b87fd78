/*
 * Gives the string-list base the four rotation orders as texts, with a table that turns each
 * position into its stored number.
 */
#include "Performance/ParameterDescriptorDirection.h"

#include <iterator>

namespace Corvane
{
namespace
{
// The positions match the values of LayerRotate::Direction as well as storageTable, so index 2 is
// forwardBackward in all three; reorder them together.
const char* const choiceTexts[] = { "Forward", "Backward", "Forward/Backward", "Random" };
}

ParameterDescriptorDirection::ParameterDescriptorDirection (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, static_cast<std::int32_t> (std::size (choiceTexts)),
                                          &storageTable(), false, 0)
{
}

const ParameterDescriptorDirection::StorageConverter& ParameterDescriptorDirection::storageTable()
{
    static const StorageConverter table { ZubiProtocolMessage::LayerRotate_Direction_FORWARD, ZubiProtocolMessage::LayerRotate_Direction_BACKWARD, ZubiProtocolMessage::LayerRotate_Direction_FORWARD_BACKWARD, ZubiProtocolMessage::LayerRotate_Direction_RANDOM };
    return table;
}
} // namespace Corvane
