#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Parameter/Descriptors/BPMParameter/BPMParameterDescriptors.pb.h"

namespace Corvane::BPMParameterDescriptors
{

/** The tempo source of a tempo-synchronised value: "Off", "System Tempo" or "BPM". */
class SyncSwitchParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** The choices in list order. */
    enum Choice : std::int32_t { off = 0, systemTempo = 1, bpm = 2 };
    /** Stores each choice as the stored sync-switch enum; unknown values read as "Off". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::BPMParameter::SyncSwitch, Choice, 3, 0>;

    /** Makes the descriptor. */
    explicit SyncSwitchParameterDescriptor (const char* name);

private:
    // Shared and built on first use, so it exists before the list base is constructed.
    static const StorageConverter& storageTable();
};

} // namespace Corvane::BPMParameterDescriptors
