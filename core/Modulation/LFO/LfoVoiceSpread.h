#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** The fixed tables that give each voice its own spread of an LFO's (and an analog envelope's)
    times: a byte permutation that hashes the voice's spread byte with the modulator's index, and
    256 spread values (mean near 0, root mean square about 0.35). */
class LfoVoiceSpread
{
public:
    /** The 256-entry byte permutation. */
    static const std::array<std::uint8_t, 256>& permutation();
    /** The 256 spread values. */
    static const std::array<float, 256>& values();
    /** P[P[a] ^ b]. */
    static std::uint8_t hash (std::uint8_t a, std::uint8_t b) noexcept { return permutation()[static_cast<std::uint8_t> (permutation()[a] ^ b)]; }
};
} // namespace Corvane
