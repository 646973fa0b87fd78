#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/PCM/SampleReference.pb.h"

// The choice lists of samples and multisamples, one row a list (texts, then stored values), and
// the named descriptor classes over them.

namespace Corvane
{

namespace SampleBankChoices
{
namespace zpm = ZubiProtocolMessage;

/** Which channels of a stereo sample play: "Stereo", "Left" or "Right". */
inline constexpr ChoiceList<zpm::SampleReference_ChannelSelect, 3> stereoChannelSelect {
    { "Stereo", "Left", "Right" },
    { zpm::SampleReference_ChannelSelect_CHANNEL_SELECT_ORIGINAL, zpm::SampleReference_ChannelSelect_CHANNEL_SELECT_LEFT,
      zpm::SampleReference_ChannelSelect_CHANNEL_SELECT_RIGHT }
};
/** The content of a multisample velocity zone: a multisample or a wave sequence, stored as the case of the zone oneof. */
inline constexpr ChoiceList<zpm::MultiSampleSet_VelocityZone::ZoneMultisampleTypeCase, 2> velocityZoneType {
    { "Multisample Velocity Zone", "Wave Sequence" }, { zpm::MultiSampleSet_VelocityZone::kMultisampleReference, zpm::MultiSampleSet_VelocityZone::kWaveSequencer }
};
} // namespace SampleBankChoices

class StereoChannelSelectParameterDescriptor : public ChoiceListParameterDescriptor<SampleBankChoices::stereoChannelSelect> { public: using Base::Base; };
class ParameterDescriptorVelocityZoneType : public ChoiceListParameterDescriptor<SampleBankChoices::velocityZoneType> { public: using Base::Base; };

} // namespace Corvane
