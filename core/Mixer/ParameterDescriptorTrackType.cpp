/*
 * Pairs the four choice texts with cases of the track oneof by index, so both lists must keep the
 * same order and length.
 */
#include "Mixer/ParameterDescriptorTrackType.h"

#include <iterator>

namespace Corvane
{
namespace
{
const char* const choiceTexts[] = { "Off", "Instrument", "Audio", "Aux" };
}

ParameterDescriptorTrackType::ParameterDescriptorTrackType (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, static_cast<std::int32_t> (std::size (choiceTexts)),
                                          &storageTable(), false, 0)
{
}

const ParameterDescriptorTrackType::StorageConverter& ParameterDescriptorTrackType::storageTable()
{
    // 0 is protobuf's case for a oneof with nothing set, so "Off" means that no track message is
    // present.
    static const StorageConverter table { 0, ZubiProtocolMessage::Track::kInstrumentTrack, ZubiProtocolMessage::Track::kAudioTrack, ZubiProtocolMessage::Track::kAuxTrack };
    return table;
}
} // namespace Corvane
