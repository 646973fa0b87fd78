#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** The MIDI clocks (24 to the quarter note) of each "Note Length" index, "Off" to "2x Breve". */
inline constexpr std::array<float, 25> noteLengthClocks { 0.0f,  2.0f,  2.25f, 3.0f,  4.0f,   4.5f,   6.0f,   8.0f,   9.0f,
                                                          12.0f, 16.0f, 18.0f, 24.0f, 32.0f,  36.0f,  48.0f,  64.0f,  72.0f,
                                                          96.0f, 128.0f, 144.0f, 192.0f, 256.0f, 288.0f, 384.0f };

/** The clocks of a "Note Length" index; 0 for "Off" and for indices outside the list. */
constexpr float getNoteLengthClocks (std::int32_t index) noexcept
{
    return index >= 0 && index < static_cast<std::int32_t> (noteLengthClocks.size()) ? noteLengthClocks[static_cast<std::size_t> (index)] : 0.0f;
}
} // namespace Corvane
