#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/AudioTrack.pb.h"

namespace Corvane
{
/** The input channel an audio track takes: "Original", "L" or "R". */
class AudioInputChannelSelectParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as index 0. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::AudioTrack_AudioInputChannelSelect, std::int32_t, 3, 0>;

    /** Makes the descriptor over its 3 choices. */
    explicit AudioInputChannelSelectParameterDescriptor (const char* name);

    /** The descriptor's own table, written by the catalogue after construction. */
    StorageConverter& getStorageTable() noexcept { return storageTable; }

private:
    StorageConverter storageTable;
};
} // namespace Corvane
