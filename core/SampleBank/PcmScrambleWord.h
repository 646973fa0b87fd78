#pragma once

#include <cstdint>

namespace Corvane
{
/** The fixed word XORed into every 16-bit PCM word of the banks stored scrambled. Transfer,
    streaming (scrambled silence) and playback must all use this one value. */
inline constexpr std::uint16_t pcmScrambleWord = 0x9c3b;
} // namespace Corvane
