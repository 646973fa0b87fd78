#pragma once

#include <cstdint>

namespace Corvane
{
/** The word XORed into every 16-bit PCM sample of the banks whose owner stores them scrambled.
    Players, the streaming silence tail and the sample transfer service must all use this one value. */
inline constexpr std::uint16_t pcmScrambleWord = 0x5A3C;
} // namespace Corvane
