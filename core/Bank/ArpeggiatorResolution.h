#pragma once

#include "Bank/Arpeggiator.pb.h"

#include <optional>

namespace Corvane
{
/** The index into the arpeggiator's resolution list ("1/32 triplet" 0 to "1/4" 7) that a stored
    arpeggiator without `tempo_resolution` takes from its older `resolution` field, clamped into
    0 to 7 (an absent field counts as 0). Nothing when `tempo_resolution` is present: the
    "Resolution" parameter then reads that field as usual. */
std::optional<int> fallbackArpeggiatorResolutionIndex (const ZubiProtocolMessage::Arpeggiator& message);
} // namespace Corvane
