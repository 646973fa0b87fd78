#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/PCM/SampleReference.pb.h"

namespace Corvane
{
/** Which channels of a stereo sample play: "Stereo", "Left" or "Right". */
class StereoChannelSelectParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as index 0. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::SampleReference_ChannelSelect, std::int32_t, 3, 0>;

    /** Makes the descriptor over its 3 choices. */
    explicit StereoChannelSelectParameterDescriptor (const char* name);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
