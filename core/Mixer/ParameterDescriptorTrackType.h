#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/Track.pb.h"

namespace Corvane
{
/** The kind of a track slot: "Off", "Instrument", "Audio" or "Aux", stored as the case of the track oneof. */
class ParameterDescriptorTrackType : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as index 0. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::Track::TrackTypeCase, std::int32_t, 4, 0>;

    /** Makes the descriptor over its 4 choices. */
    explicit ParameterDescriptorTrackType (const char* name);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
