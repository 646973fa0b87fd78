/*
 * Derives a list index from the older resolution field, but only while the newer field is absent.
 */
#include "ArpeggiatorResolution.h"

#include <algorithm>

namespace Corvane
{
std::optional<int> fallbackArpeggiatorResolutionIndex (const ZubiProtocolMessage::Arpeggiator& message)
{
    if (message.has_tempo_resolution())
        return std::nullopt;
    constexpr int lastIndex = ZubiProtocolMessage::Arpeggiator::Resolution_MAX;
    // A stored 12 gives 7, and -3 gives 0.
    return std::clamp (static_cast<int> (message.resolution().value()), 0, lastIndex);
}
} // namespace Corvane
