#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace LegacyTest
{
/** Writes big-endian fields into legacy images. */
template <std::size_t N>
struct Image
{
    std::array<std::uint8_t, N> bytes {};

    Image& u8 (std::size_t at, std::uint8_t v)
    {
        bytes[at] = v;
        return *this;
    }
    Image& u16 (std::size_t at, std::uint16_t v)
    {
        bytes[at] = std::uint8_t (v >> 8);
        bytes[at + 1] = std::uint8_t (v);
        return *this;
    }
    Image& u32 (std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t (i)] = std::uint8_t (v >> (24 - 8 * i));
        return *this;
    }
    Image& text (std::size_t at, const std::string& s)
    {
        std::memcpy (bytes.data() + at, s.data(), s.size());
        return *this;
    }
    const std::uint8_t* data() const { return bytes.data(); }
};

/** A multisample image: first key zone, zone count, type code and name. */
inline Image<28> multiSampleImage (std::uint16_t first, std::uint8_t count, const std::string& name, std::uint8_t type = 0)
{
    Image<28> image;
    image.u16 (0, first).u8 (2, count).u8 (3, type).text (4, name);
    return image;
}

/** A key zone image: sample index, channel select, top and root key. */
inline Image<22> keyZoneImage (std::uint16_t sample, std::uint8_t top, std::uint8_t root = 60, std::uint8_t channel = 0)
{
    Image<22> image;
    image.u16 (0, sample).u8 (2, channel).u8 (3, top).u8 (4, root).u8 (9, 64);
    return image;
}

/** A drum image: sample index, type code and name. */
inline Image<28> drumImage (std::uint16_t sample, const std::string& name, std::uint8_t type = 0)
{
    Image<28> image;
    image.u16 (0, sample).u8 (3, type).text (4, name);
    return image;
}

/** A sample image: rate, end, channels, bytes per sample. */
inline Image<86> sampleImage (std::uint32_t rate, std::uint32_t end, std::uint8_t channels = 1, std::uint8_t width = 2)
{
    Image<86> image;
    image.u32 (0, rate).u8 (6, channels).u8 (7, width).u32 (20, end).u16 (84, 0xFFFF);
    return image;
}
} // namespace LegacyTest
