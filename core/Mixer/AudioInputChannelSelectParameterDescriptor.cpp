/*
 * Hands three fixed texts and the address of its own table to the base list descriptor; the base
 * is built before that table.
 */
#include "Mixer/AudioInputChannelSelectParameterDescriptor.h"

#include <iterator>

namespace Corvane
{
namespace
{
// The position is the choice's index: 0 is "Original", 1 is "L", 2 is "R".
const char* const choiceTexts[] = { "Original", "L", "R" };
}

AudioInputChannelSelectParameterDescriptor::AudioInputChannelSelectParameterDescriptor (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, static_cast<std::int32_t> (std::size (choiceTexts)),
                                          &storageTable, false, 0)
{
}
} // namespace Corvane
