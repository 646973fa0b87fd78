/*
 * Holds a null, a number, a text or a UUID in one tagged payload and converts between these kinds.
 * The tag decides which payload member may be read, and a LongString owns a heap buffer that has
 * to be released before the payload is overwritten. Copies go through the setters and get their
 * own buffer, while moves take over the buffer and leave the source null. Conversions fall back to
 * 0 or the null UUID when a kind has no sensible result, but equality never converts.
 */
#include "Parameter/Value.h"

#include "Parameter/Value.pb.h"
#include "Utility/SaturatingCast.h"

#include <Poco/NumberParser.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Corvane
{
// 56 payload bytes and the tag: values are stored in vectors everywhere, so their size matters.
static_assert (sizeof (Value) == 64);

namespace
{
// Numbers are printed into a 32-character buffer and cut there, so they never exceed 31 characters.
constexpr std::size_t numberTextLimit = 31;

template <typename... Args>
std::string formatNumber (Args... args)
{
    // Large enough for the longest float before the cut: 39 integer digits, a sign, the point and
    // 6 decimals make 47 characters. to_chars writes no terminator, so the length comes from
    // result.ptr.
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), args...);
    if (result.ec != std::errc())
        return {};
    return std::string (buffer, std::min (static_cast<std::size_t> (result.ptr - buffer), numberTextLimit));
}

std::string_view cutAtNul (std::string_view text) noexcept
{
    // Stored text is read back up to its first NUL, so anything behind one would be unreachable
    // and could make a short text count as a long one.
    const auto nul = text.find ('\0');
    return nul == std::string_view::npos ? text : text.substr (0, nul);
}
} // namespace

Value::Value() noexcept
{
    payload.i64 = 0;
}

// Delegating to the default constructor first matters, because setting the text calls
// releaseHeapText, which reads the tag.
Value::Value (std::string_view text) : Value()
{
    setText (text);
}

Value::Value (const char* text) : Value()
{
    setText (text);
}

Value::Value (const Value& other) : Value()
{
    *this = other;
}

Value::Value (Value&& other) noexcept
{
    std::memcpy (&payload, &other.payload, sizeof (payload));
    type = other.type;
    // The copied bytes may hold the heap pointer. Without the Null tag both destructors would
    // delete the same buffer.
    other.type = Type::Null;
    other.payload.i64 = 0;
}

Value& Value::operator= (const Value& other)
{
    if (this == &other)
        return *this;

    switch (other.type)
    {
        case Type::Null: setNull(); break;
        case Type::Int: setInt (other.payload.i32); break;
        case Type::Int64: setInt64 (other.payload.i64); break;
        case Type::Float: setFloat (other.payload.f32); break;
        case Type::ShortString:
        // Long text gets a fresh buffer here, so two values never share one.
        case Type::LongString: setText (other.getTextView()); break;
        case Type::Uuid:
            releaseHeapText();
            std::memcpy (payload.uuid, other.payload.uuid, Uuid::size);
            type = Type::Uuid;
            break;
        default: setNull(); break;
    }
    return *this;
}

Value& Value::operator= (Value&& other) noexcept
{
    if (this != &other)
    {
        // Must precede the memcpy, which overwrites the only pointer to the old buffer.
        releaseHeapText();
        std::memcpy (&payload, &other.payload, sizeof (payload));
        type = other.type;
        other.type = Type::Null;
        other.payload.i64 = 0;
    }
    return *this;
}

Value::~Value()
{
    releaseHeapText();
}

Value Value::makeInt (std::int32_t v) noexcept
{
    Value value;
    value.setInt (v);
    return value;
}

Value Value::makeInt64 (std::int64_t v) noexcept
{
    Value value;
    value.setInt64 (v);
    return value;
}

Value Value::makeFloat (float v) noexcept
{
    Value value;
    value.setFloat (v);
    return value;
}

Value Value::makeUuid (const Uuid& v) noexcept
{
    Value value;
    value.setUuid (v);
    return value;
}

Value Value::makeText (std::string_view text)
{
    return Value (text);
}

void Value::releaseHeapText() noexcept
{
    // Other types own no memory and keep their tag, so a caller must set both payload and type
    // afterwards.
    if (type == Type::LongString)
    {
        delete[] payload.heapText;
        payload.heapText = nullptr;
        type = Type::Null;
    }
}

void Value::setNull() noexcept
{
    releaseHeapText();
    type = Type::Null;
    payload.i64 = 0;
}

// Does not look for NUL characters inside the text, so callers pass a length that ends before the
// first one. The text itself needs no terminator; one is added here.
void Value::assignTextUnchecked (const char* text, std::size_t length)
{
    if (length <= maxInlineTextLength)
    {
        // The source may be this value's own inline text, so it is copied aside first.
        char copy[maxInlineTextLength + 1];
        std::memcpy (copy, text, length);
        releaseHeapText();
        std::memcpy (payload.inlineText, copy, length);
        payload.inlineText[length] = '\0';
        type = Type::ShortString;
        return;
    }

    // Allocated and filled before the old text is released: the source may lie in the old buffer,
    // and if new throws, the value keeps its content.
    auto* buffer = new char[length + 1];
    std::memcpy (buffer, text, length);
    buffer[length] = '\0';
    releaseHeapText();
    payload.heapText = buffer;
    type = Type::LongString;
}

void Value::setText (std::string_view text)
{
    text = cutAtNul (text);
    assignTextUnchecked (text.data(), text.size());
}

void Value::setText (const char* text)
{
    if (text == nullptr)
        text = "";
    assignTextUnchecked (text, std::strlen (text));
}

void Value::setInt (std::int32_t v) noexcept
{
    releaseHeapText();
    // Clears the bytes that the 4-byte int does not cover, so nothing of an old value stays in
    // them.
    payload.i64 = 0;
    payload.i32 = v;
    type = Type::Int;
}

void Value::setInt64 (std::int64_t v) noexcept
{
    releaseHeapText();
    payload.i64 = v;
    type = Type::Int64;
}

void Value::setFloat (float v) noexcept
{
    releaseHeapText();
    payload.i64 = 0;
    payload.f32 = v;
    type = Type::Float;
}

void Value::setUuid (const Uuid& v) noexcept
{
    releaseHeapText();
    std::memcpy (payload.uuid, v.getBytes().data(), Uuid::size);
    type = Type::Uuid;
}

const char* Value::textPointer() const noexcept
{
    if (type == Type::ShortString)
        return payload.inlineText;
    if (type == Type::LongString)
        return payload.heapText;
    return nullptr;
}

std::string_view Value::getTextView() const noexcept
{
    // A value that is not text gives an empty view, just like an empty text; isText tells them
    // apart.
    const char* text = textPointer();
    return text != nullptr ? std::string_view (text) : std::string_view();
}

bool Value::toBool() const noexcept
{
    switch (type)
    {
        case Type::Int: return payload.i32 != 0;
        case Type::Int64: return payload.i64 != 0;
        // NaN fails both comparisons and so counts as false, as do 0 and -0.
        case Type::Float: return payload.f32 < 0 || payload.f32 > 0;
        case Type::ShortString:
        // Only the length counts, so the texts "0" and "false" are true.
        case Type::LongString: return textPointer()[0] != '\0';
        case Type::Uuid: return ! getUuid().isNull();
        default: return false;
    }
}

std::int32_t Value::toInt() const noexcept
{
    switch (type)
    {
        case Type::Int: return payload.i32;
        // Keeps the low 32 bits instead of limiting the value: 4294967301 becomes 5.
        case Type::Int64: return static_cast<std::int32_t> (static_cast<std::uint32_t> (payload.i64));
        case Type::Float: return truncateToInt32 (payload.f32);
        case Type::ShortString:
        case Type::LongString:
        {
            int result = 0;
            // The parser takes a std::string, and building it can throw; an exception leaving this
            // noexcept function would end the program. The comma is accepted as thousands
            // separator, so "1,234" gives 1234, while "12abc" gives 0.
            try
            {
                if (! Poco::NumberParser::tryParse (textPointer(), result, ','))
                    result = 0;
            }
            catch (...)
            {
                result = 0;
            }
            return result;
        }
        // Null and UUID values have no number and give 0.
        default: return 0;
    }
}

std::int64_t Value::toInt64() const noexcept
{
    switch (type)
    {
        case Type::Int: return payload.i32;
        case Type::Int64: return payload.i64;
        case Type::Float: return truncateToInt64 (payload.f32);
        case Type::ShortString:
        case Type::LongString:
        {
            Poco::Int64 result = 0;
            try
            {
                if (! Poco::NumberParser::tryParse64 (textPointer(), result, ','))
                    result = 0;
            }
            catch (...)
            {
                result = 0;
            }
            return result;
        }
        default: return 0;
    }
}

float Value::toFloat() const noexcept
{
    switch (type)
    {
        case Type::Int: return static_cast<float> (payload.i32);
        case Type::Int64: return static_cast<float> (payload.i64);
        case Type::Float: return payload.f32;
        case Type::ShortString:
        case Type::LongString:
        {
            double result = 0;
            try
            {
                // The point is the decimal sign and the comma the thousands separator, whatever
                // the locale: "1,234.5" gives 1234.5.
                if (! Poco::NumberParser::tryParseFloat (textPointer(), result, '.', ','))
                    result = 0;
            }
            catch (...)
            {
                result = 0;
            }
            return static_cast<float> (result);
        }
        default: return 0;
    }
}

// Floats get six decimals, so 0.5 prints as "0.500000" and 0.0000001 as "0.000000"; the text does
// not always restore the number. Null becomes the text "<null>", which does not turn back into a
// null by itself.
std::string Value::toString() const
{
    switch (type)
    {
        case Type::Int: return formatNumber (payload.i32);
        case Type::Int64: return formatNumber (payload.i64);
        // to_chars is locale-independent, unlike printf's "%f".
        case Type::Float: return formatNumber (static_cast<double> (payload.f32), std::chars_format::fixed, 6);
        case Type::ShortString:
        case Type::LongString: return std::string (textPointer());
        case Type::Uuid: return getUuid().toString();
        default: return "<null>";
    }
}

Uuid Value::toUuid() const noexcept
{
    // Only text is parsed; a number or null falls through to getUuid and gives the null UUID.
    if (isText())
        return Uuid::parseOrNull (getTextView());
    return getUuid();
}

Uuid Value::getUuid() const noexcept
{
    if (type != Type::Uuid)
        return Uuid::null();
    return Uuid::fromBytes (payload.uuid, Uuid::size);
}

Value Value::convertedTo (Type target) const
{
    switch (target)
    {
        case Type::Int: return makeInt (toInt());
        case Type::Int64: return makeInt64 (toInt64());
        case Type::Float: return makeFloat (toFloat());
        case Type::ShortString:
        // Both text targets mean the same: the length of the text picks the resulting type, so
        // asking for LongString can return a ShortString.
        case Type::LongString: return isText() ? *this : Value (toString());
        case Type::Uuid: return makeUuid (toUuid());
        default: return {};
    }
}

void Value::toMessage (ZubiProtocolMessage::Value& message) const
{
    switch (type)
    {
        case Type::Int: message.set_int_value (payload.i32); break;
        case Type::Int64: message.set_int_64_value (payload.i64); break;
        case Type::Float: message.set_float_value (payload.f32); break;
        case Type::ShortString:
        case Type::LongString: message.set_string_value (textPointer()); break;
        case Type::Uuid: message.set_uuid_value (payload.uuid, Uuid::size); break;
        // Null is written as a case of its own, though assignFromMessage also reads a message
        // without any case as null.
        default: message.set_null_value (0); break;
    }
}

void Value::assignFromMessage (const ZubiProtocolMessage::Value& message)
{
    using M = ZubiProtocolMessage::Value;
    switch (message.value_type_case())
    {
        case M::kIntValue: setInt (message.int_value()); break;
        case M::kInt64Value: setInt64 (message.int_64_value()); break;
        case M::kFloatValue: setFloat (message.float_value()); break;
        case M::kStringValue: setText (std::string_view (message.string_value())); break;
        case M::kUuidValue:
        {
            const auto& bytes = message.uuid_value();
            // The real byte count is passed on, because the message does not guarantee Uuid::size
            // bytes.
            setUuid (Uuid::fromBytes (bytes.data(), bytes.size()));
            break;
        }
        default: setNull(); break;
    }
}

void Value::fromMessage (const ZubiProtocolMessage::Value& message, Type target)
{
    Value read;
    // Reads whatever type was sent, then converts it, so the result has the kind the caller asked
    // for: the text "12" read for Int gives 12.
    read.assignFromMessage (message);
    *this = read.convertedTo (target);
}

bool Value::operator== (const Value& other) const noexcept
{
    // Int 1, Int64 1 and Float 1 all differ. Short and long texts need no cross-check, since their
    // lengths lie on different sides of maxInlineTextLength.
    if (type != other.type)
        return false;

    switch (type)
    {
        case Type::Null: return true;
        case Type::Int:
        // Compares bits, not numbers: a NaN equals a NaN with the same bits, but 0 and -0 differ
        // as floats.
        case Type::Float: return std::memcmp (&payload, &other.payload, 4) == 0;
        case Type::Int64: return payload.i64 == other.payload.i64;
        case Type::ShortString:
        case Type::LongString: return std::strcmp (textPointer(), other.textPointer()) == 0;
        case Type::Uuid: return std::memcmp (payload.uuid, other.payload.uuid, Uuid::size) == 0;
        default: return true;
    }
}
} // namespace Corvane
