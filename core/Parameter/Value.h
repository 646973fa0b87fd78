#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ZubiProtocolMessage
{
class Value;
}

namespace Corvane
{
/** The tagged value that travels between objects, parameters, descriptors, converters, tapers,
    undo actions and the wire. It holds one of seven kinds of content and converts between them
    on request; conversions never throw and answer a neutral result when they fail.

    Text of up to 55 bytes is kept inline; longer text lives in an owned heap buffer. */
class Value
{
public:
    /** Which member of the payload is valid. */
    enum class Type : std::uint8_t
    {
        Null = 0,        ///< nothing
        Int = 1,         ///< signed 32-bit integer
        Int64 = 2,       ///< signed 64-bit integer
        Float = 3,       ///< 32-bit float
        ShortString = 4, ///< text of at most 55 bytes held inline
        LongString = 5,  ///< text of 56 bytes or more held on the heap
        Uuid = 6         ///< 16 UUID bytes in network order
    };

    /** The longest text held inline. */
    static constexpr std::size_t maxInlineTextLength = 55;

    /** A null value. */
    Value() noexcept;

    /** A text value (stops at the first NUL). */
    explicit Value (std::string_view text);

    /** A text value from a NUL-terminated text; nullptr gives the empty text. */
    explicit Value (const char* text);

    /** A copy; text is copied into a buffer of the copy's own. */
    Value (const Value& other);

    /** Takes over the other's content, leaving it null. */
    Value (Value&& other) noexcept;

    /** Copies the other's content. */
    Value& operator= (const Value& other);

    /** Takes over the other's content, leaving it null. */
    Value& operator= (Value&& other) noexcept;

    /** Frees heap text. */
    ~Value();

    /** An int32 value. */
    static Value makeInt (std::int32_t v) noexcept;
    /** An int64 value. */
    static Value makeInt64 (std::int64_t v) noexcept;
    /** A float value. */
    static Value makeFloat (float v) noexcept;
    /** A UUID value. */
    static Value makeUuid (const Uuid& v) noexcept;
    /** A text value. */
    static Value makeText (std::string_view text);

    /** Makes this the null value. */
    void setNull() noexcept;
    /** Stores a text, inline or on the heap by its length (stops at the first NUL). */
    void setText (std::string_view text);
    /** Stores a NUL-terminated text; nullptr stores the empty text. */
    void setText (const char* text);
    /** Stores an int32. */
    void setInt (std::int32_t v) noexcept;
    /** Stores an int64. */
    void setInt64 (std::int64_t v) noexcept;
    /** Stores a float. */
    void setFloat (float v) noexcept;
    /** Stores a UUID. */
    void setUuid (const Uuid& v) noexcept;

    /** The type tag. */
    Type getType() const noexcept { return type; }
    /** True for the null value. */
    bool isNull() const noexcept { return type == Type::Null; }
    /** True for an int32 value. */
    bool isInt() const noexcept { return type == Type::Int; }
    /** True for a float value. */
    bool isFloat() const noexcept { return type == Type::Float; }
    /** True for a text value, inline or on the heap. */
    bool isText() const noexcept { return type == Type::ShortString || type == Type::LongString; }

    /** Truth of the content: non-zero number, non-empty text, non-null UUID (NaN is false). */
    bool toBool() const noexcept;
    /** The content as int32 (int64 keeps its low 32 bits; floats truncate, saturating; text is parsed). */
    std::int32_t toInt() const noexcept;
    /** The content as int64 (floats truncate, saturating; text is parsed). */
    std::int64_t toInt64() const noexcept;
    /** The content as float (text is parsed in double precision). */
    float toFloat() const noexcept;
    /** The content as text: "<null>", "%d", "%lld", "%f" or the canonical UUID text. */
    std::string toString() const;
    /** The UUID, or the one parsed from text; the null UUID otherwise. */
    Uuid toUuid() const noexcept;
    /** The UUID of a UUID value; the null UUID for every other tag. */
    Uuid getUuid() const noexcept;

    /** The int of an int32 value; 0 for every other tag (no conversion). */
    std::int32_t getInt() const noexcept { return type == Type::Int ? payload.i32 : 0; }
    /** The float of a float value; 0 for every other tag (no conversion). */
    float getFloat() const noexcept { return type == Type::Float ? payload.f32 : 0.0f; }

    /** The text of a text value without copying; empty for every other tag. */
    std::string_view getTextView() const noexcept;

    /** This value converted to another tag by the reading rules (ShortString and LongString
        both give text, placed by its own length). */
    Value convertedTo (Type target) const;

    /** Writes the value into the message's oneof, replacing what it held. */
    void toMessage (ZubiProtocolMessage::Value& message) const;
    /** Makes this hold exactly what the message holds. */
    void assignFromMessage (const ZubiProtocolMessage::Value& message);
    /** Reads the message as `assignFromMessage` does, then converts to the target tag. */
    void fromMessage (const ZubiProtocolMessage::Value& message, Type target);

    /** Same tag and the same payload bytes (floats by their bits: 0.0 differs from -0.0). */
    bool operator== (const Value& other) const noexcept;
    /** Negation of equality. */
    bool operator!= (const Value& other) const noexcept { return ! operator== (other); }

private:
    union Payload
    {
        std::int32_t i32;
        std::int64_t i64;
        float f32;
        char* heapText;
        char inlineText[maxInlineTextLength + 1];
        std::uint8_t uuid[Uuid::size];
    };

    void releaseHeapText() noexcept;
    void assignTextUnchecked (const char* text, std::size_t length);
    const char* textPointer() const noexcept;

    Payload payload;
    Type type = Type::Null;
};
} // namespace Corvane
