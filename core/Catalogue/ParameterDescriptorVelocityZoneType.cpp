/*
 * Presents the two kinds of velocity zone content as a string list and maps each list position to
 * the matching oneof case.
 */
#include "Catalogue/ParameterDescriptorVelocityZoneType.h"

#include <iterator>

namespace Corvane
{
namespace
{
// The choice count is taken from this array, but the rows of storageTable() must be kept in step
// by hand.
const char* const choiceTexts[] = { "Multisample Velocity Zone", "Wave Sequence" };
}

ParameterDescriptorVelocityZoneType::ParameterDescriptorVelocityZoneType (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, static_cast<std::int32_t> (std::size (choiceTexts)),
                                          &storageTable(), false, 0)
{
}

const ParameterDescriptorVelocityZoneType::StorageConverter& ParameterDescriptorVelocityZoneType::storageTable()
{
    static const StorageConverter table { ZubiProtocolMessage::MultiSampleSet_VelocityZone::kMultisampleReference, ZubiProtocolMessage::MultiSampleSet_VelocityZone::kWaveSequencer };
    return table;
}
} // namespace Corvane
