#include "Catalogue/StereoChannelSelectParameterDescriptor.h"

#include <iterator>

namespace Corvane
{
namespace
{
const char* const choiceTexts[] = { "Stereo", "Left", "Right" };
}

StereoChannelSelectParameterDescriptor::StereoChannelSelectParameterDescriptor (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, static_cast<std::int32_t> (std::size (choiceTexts)),
                                          &storageTable(), false, 0)
{
}

const StereoChannelSelectParameterDescriptor::StorageConverter& StereoChannelSelectParameterDescriptor::storageTable()
{
    static const StorageConverter table { ZubiProtocolMessage::SampleReference_ChannelSelect_CHANNEL_SELECT_ORIGINAL, ZubiProtocolMessage::SampleReference_ChannelSelect_CHANNEL_SELECT_LEFT, ZubiProtocolMessage::SampleReference_ChannelSelect_CHANNEL_SELECT_RIGHT };
    return table;
}
} // namespace Corvane
