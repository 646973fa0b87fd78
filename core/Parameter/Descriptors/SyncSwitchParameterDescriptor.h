#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"

#include "Parameter/Descriptors/BPMParameter/BPMParameterDescriptors.pb.h"

namespace Corvane::BPMParameterDescriptors
{

namespace SyncSwitchChoices
{
/** The choices in list order. */
enum Choice : std::int32_t { off = 0, systemTempo = 1, bpm = 2 };

/** The texts and stored sync-switch values. */
inline constexpr ChoiceList<ZubiProtocolMessage::BPMParameter::SyncSwitch, 3, 0, Choice> list {
    { "Off", "System Tempo", "BPM" },
    { ZubiProtocolMessage::BPMParameter::SYNC_SWITCH_OFF, ZubiProtocolMessage::BPMParameter::SYNC_SWITCH_MIDI,
      ZubiProtocolMessage::BPMParameter::SYNC_SWITCH_BPM }
};
} // namespace SyncSwitchChoices

/** The tempo source of a tempo-synchronised value: "Off", "System Tempo" or "BPM"; unknown stored values read as "Off". */
class SyncSwitchParameterDescriptor : public ChoiceListParameterDescriptor<SyncSwitchChoices::list>
{
public:
    /** The choices in list order. */
    using Choice = SyncSwitchChoices::Choice;
    using enum SyncSwitchChoices::Choice;

    using Base::Base;
};

} // namespace Corvane::BPMParameterDescriptors
