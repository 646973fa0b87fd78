#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"
#include "Parameter/Descriptors/WritableChoiceListParameterDescriptor.h"

#include "Bank/AudioTrack.pb.h"
#include "Bank/InstrumentTrack.pb.h"
#include "Bank/Track.pb.h"

// The choice lists of tracks, one row a list (texts, then stored values; none where the catalogue
// writes the table), and the named descriptor classes over them.

namespace Corvane
{

namespace MixerChoices
{
namespace zpm = ZubiProtocolMessage;

/** The kind of a track slot: "Off", "Instrument", "Audio" or "Aux", stored as the case of the track oneof. */
inline constexpr ChoiceList<zpm::Track::TrackTypeCase, 4> trackType {
    { "Off", "Instrument", "Audio", "Aux" }, { 0, zpm::Track::kInstrumentTrack, zpm::Track::kAudioTrack, zpm::Track::kAuxTrack }
};
/** Which vector-envelope output drives a track's volume; unknown stored values read as "Off". */
inline constexpr ChoiceList<zpm::InstrumentTrack_VectorEGOutputSelectType, 5, 4> vectorEGOutputSelect {
    { "X+", "X-", "Y+", "Y-", "Off" },
    { zpm::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_X_PLUS, zpm::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_X_MINUS,
      zpm::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_Y_PLUS, zpm::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_Y_MINUS,
      zpm::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_OFF }
};
/** The input channel an audio track takes: "Original", "L" or "R"; the catalogue writes the table. */
inline constexpr ChoiceList<zpm::AudioTrack_AudioInputChannelSelect, 3> audioInputChannelSelect { { "Original", "L", "R" }, {} };
} // namespace MixerChoices

class ParameterDescriptorTrackType : public ChoiceListParameterDescriptor<MixerChoices::trackType> { public: using Base::Base; };
class ParameterDescriptorVectorEGOutputSelect : public ChoiceListParameterDescriptor<MixerChoices::vectorEGOutputSelect> { public: using Base::Base; };
class AudioInputChannelSelectParameterDescriptor : public WritableChoiceListParameterDescriptor<MixerChoices::audioInputChannelSelect> { public: using Base::Base; };

} // namespace Corvane
