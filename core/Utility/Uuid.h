#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Poco
{
class UUID;
}

namespace Corvane
{
/** A 16-byte UUID kept in network byte order: the bytes follow the hexadecimal digits of its
    text form, so it travels and is stored byte for byte. */
class Uuid
{
public:
    /** The number of bytes of a UUID. */
    static constexpr std::size_t size = 16;

    /** The raw bytes, in network order. */
    using Bytes = std::array<std::uint8_t, size>;

    /** The null UUID (all 16 bytes zero). */
    constexpr Uuid() noexcept = default;

    /** A UUID made of these 16 bytes, in network order. */
    explicit constexpr Uuid (const Bytes& bytes) noexcept : data (bytes) {}

    /** The null UUID. */
    static constexpr Uuid null() noexcept { return {}; }

    /** A UUID from 16 raw bytes; the null UUID when `length` is not 16. */
    static Uuid fromBytes (const void* bytes, std::size_t length) noexcept;

    /** Parses the 36-character hyphenated form or 32 hex digits (either case); characters after
        the last digit are ignored. Answers false and leaves `result` alone when it does not parse. */
    static bool tryParse (std::string_view text, Uuid& result) noexcept;

    /** The parsed UUID, or the null UUID when the text does not parse. */
    static Uuid parseOrNull (std::string_view text) noexcept;

    /** The canonical text: 36 characters, lower-case hex in groups 8-4-4-4-12. */
    std::string toString() const;

    /** True for the null UUID. */
    bool isNull() const noexcept;

    /** The 16 bytes in network order. */
    const Bytes& getBytes() const noexcept { return data; }

    /** The same UUID as Poco's type, for code that generates or prints UUIDs through Poco. */
    Poco::UUID toPoco() const;

    /** The same UUID as Poco's. */
    static Uuid fromPoco (const Poco::UUID& uuid);

    /** Byte-wise comparison. */
    friend bool operator== (const Uuid&, const Uuid&) = default;

    /** Byte order, so UUIDs can key ordered containers. */
    friend auto operator<=> (const Uuid&, const Uuid&) = default;

private:
    Bytes data {};
};
} // namespace Corvane
