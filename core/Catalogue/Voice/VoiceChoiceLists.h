#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"

#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"

// The choice lists of the voices' sound sources, one row a list (texts, then stored values), and
// the named descriptor classes over them.

namespace Corvane
{

namespace VoiceChoices
{
/** The number of keys of the modelled piano. */
inline constexpr ChoiceList<ZubiProtocolMessage::RvxPianoType_KeybedSize, 3> keybedSize { { "88 Keys", "92 Keys", "97 Keys" }, { 0, 1, 2 } };
/** Which channels the piano model sends to its output. */
inline constexpr ChoiceList<ZubiProtocolMessage::RvxPianoType_OutputSelect, 4> outputSelect { { "Stereo", "Left", "Right", "L + R" }, { 0, 1, 2, 3 } };
} // namespace VoiceChoices

class ParameterDescriptorKeybedSize : public ChoiceListParameterDescriptor<VoiceChoices::keybedSize> { public: using Base::Base; };
class ParameterDescriptorOutputSelect : public ChoiceListParameterDescriptor<VoiceChoices::outputSelect> { public: using Base::Base; };

} // namespace Corvane
