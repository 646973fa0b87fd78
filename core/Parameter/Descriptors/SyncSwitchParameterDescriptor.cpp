#include "Parameter/Descriptors/SyncSwitchParameterDescriptor.h"

namespace Corvane::BPMParameterDescriptors
{

namespace
{
const char* const syncSwitchTexts[] = { "Off", "System Tempo", "BPM" };
}

const SyncSwitchParameterDescriptor::StorageConverter& SyncSwitchParameterDescriptor::storageTable()
{
    static const StorageConverter table { ZubiProtocolMessage::BPMParameter::SYNC_SWITCH_OFF,
                                          ZubiProtocolMessage::BPMParameter::SYNC_SWITCH_MIDI,
                                          ZubiProtocolMessage::BPMParameter::SYNC_SWITCH_BPM };
    return table;
}

SyncSwitchParameterDescriptor::SyncSwitchParameterDescriptor (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, syncSwitchTexts, 3, &storageTable(), false, 0)
{
}

} // namespace Corvane::BPMParameterDescriptors
