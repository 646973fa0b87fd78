#pragma once

#include "System/TimedMeterValue.h"

#include <cstdint>

namespace Corvane
{
/** "Voice Stealing": the voices stolen per tick (64 ms) as a falling peak. A rise shows at once;
    once the count stops rising the read-out falls by about 17 % of the difference per tick. */
class VoiceStealingMeter : public TimedMeterValue
{
public:
    /** Ticks every 64 ms. */
    static constexpr std::int32_t intervalMs = 64;

    /** A meter with this name and descriptor. */
    VoiceStealingMeter (const char* name, ParameterDescriptor& descriptor) : TimedMeterValue (name, descriptor, intervalMs) {}

    /** Adds voices stolen since the last look; the count saturates at 255, the most the meter shows. */
    void addStolenVoices (std::int32_t count) noexcept;

    /** The highest count a tick reads. */
    static constexpr std::int32_t maxCount = 255;

protected:
    /** The held peak, in 1/256 voices in 16 bits, falling towards the stolen count. */
    std::int32_t computeReadout (std::int32_t stolenVoices) override;

private:
    std::uint16_t held = 0;
};
} // namespace Corvane
