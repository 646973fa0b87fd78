#include "Engine/VoiceStealingMeter.h"

namespace Corvane
{
std::int32_t VoiceStealingMeter::computeReadout (std::int32_t stolenVoices)
{
    const auto scaled = static_cast<std::uint16_t> (stolenVoices * 256);
    if (scaled > held)
        held = scaled;
    else
        held = static_cast<std::uint16_t> (scaled + ((held - scaled) * 212) / 256);
    return held / 256;
}
} // namespace Corvane
