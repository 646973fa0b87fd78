#pragma once

#include <cstdint>

namespace Corvane::LegacyImageBytes
{
/** The big-endian 16-bit value at p. */
inline std::uint16_t readUint16 (const std::uint8_t* p) noexcept
{
    return std::uint16_t ((p[0] << 8) | p[1]);
}

/** The big-endian 32-bit value at p. */
inline std::uint32_t readUint32 (const std::uint8_t* p) noexcept
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | std::uint32_t (p[3]);
}

/** The little-endian 16-bit value at p. */
inline std::uint16_t readLittleUint16 (const std::uint8_t* p) noexcept
{
    return std::uint16_t (p[0] | (p[1] << 8));
}

/** The little-endian 32-bit value at p. */
inline std::uint32_t readLittleUint32 (const std::uint8_t* p) noexcept
{
    return std::uint32_t (p[0]) | (std::uint32_t (p[1]) << 8) | (std::uint32_t (p[2]) << 16) | (std::uint32_t (p[3]) << 24);
}
} // namespace Corvane::LegacyImageBytes
