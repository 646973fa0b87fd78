/*
 * Converts between the fields of a record message and the single values that table columns hold,
 * one column number at a time. getColumnValue and setColumnValue are the two directions, and their
 * switches must pair up: a column written as a list, a Base64 text or a number has to be read back
 * by the matching helper. Both lean on the text helpers above them, which handle lists ended by
 * semicolons and 16-byte UUIDs. Nothing here keeps state between calls, and input of the wrong
 * kind falls back to zero or empty values instead of throwing.
 */
#include "Database/SoundDatabaseStoredForm.h"

#include "Database/SoundDatabaseColumns.h"
#include "Database/SoundDatabaseDataTypes.h"

#include <array>

namespace Corvane
{
using ZubiProtocolMessage::SoundDatabase::Record;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
// A character's position is its 6-bit value. uuidToBase64 indexes this text directly, and the
// decoding table is built from it, so the two directions cannot drift apart.
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies above the largest digit value, 63, so it cannot be mistaken for a decoded digit.
constexpr std::uint8_t invalidDigit = 0xff;
constexpr std::size_t uuidSize = 16;
// Sixteen bytes are 128 bits, which take 22 characters of 6 bits; two "=" fill the last group of
// four.
constexpr std::size_t uuidTextSize = 24;

// Inverts the alphabet at compile time. With 256 entries, every possible byte is a valid index and
// a lookup needs no range check.
constexpr std::array<std::uint8_t, 256> makeDigitTable()
{
    std::array<std::uint8_t, 256> table {};
    for (auto& entry : table)
        entry = invalidDigit;
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<std::uint8_t> (alphabet[i])] = static_cast<std::uint8_t> (i);
    // Padding counts as the digit 0, so "=" decodes like "A" and is not reported as invalid.
    table[static_cast<std::uint8_t> ('=')] = 0;
    return table;
}

constexpr auto digitTable = makeDigitTable();

// The cast matters where char is signed: a byte such as 0xC3 would otherwise become a negative
// index.
std::uint8_t digitOf (char c) { return digitTable[static_cast<std::uint8_t> (c)]; }

// Text is not parsed: a column holding the text "12" reads as 0, just as NULL does.
std::int64_t asInteger (const SoundDatabaseStoredForm::StoredValue& value)
{
    const auto* number = std::get_if<std::int64_t> (&value);
    return number != nullptr ? *number : 0;
}

std::string asText (const SoundDatabaseStoredForm::StoredValue& value)
{
    const auto* text = std::get_if<std::string> (&value);
    return text != nullptr ? *text : std::string();
}

// 32-bit fields keep the low 32 bits of whatever the column holds.
std::uint32_t low32 (std::int64_t stored) { return static_cast<std::uint32_t> (static_cast<std::uint64_t> (stored)); }

// Clears first because splitTextList only appends; without that, reading a column twice would
// double the list. NULL or an integer leaves the list empty.
void setTextList (google::protobuf::RepeatedPtrField<std::string>* list, const SoundDatabaseStoredForm::StoredValue& value)
{
    list->Clear();
    SoundDatabaseStoredForm::splitTextList (asText (value), list);
}
} // namespace

// The semicolon ends an item rather than separating two, which keeps an empty list ("") distinct
// from a list holding one empty item (";").
std::string SoundDatabaseStoredForm::joinTextList (const google::protobuf::RepeatedPtrField<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
    {
        text += item;
        text += ';';
    }
    return text;
}

// Takes one item off the front per pass by narrowing the view, so the caller's text is untouched.
// For example, "a;;b" appends "a" and an empty item, and "b" is dropped because nothing ends it.
void SoundDatabaseStoredForm::splitTextList (std::string_view text, google::protobuf::RepeatedPtrField<std::string>* items)
{
    for (auto end = text.find (';'); end != std::string_view::npos; end = text.find (';'))
    {
        items->Add (std::string (text.substr (0, end)));
        text.remove_prefix (end + 1);
    }
}

std::vector<std::string> SoundDatabaseStoredForm::splitTextList (std::string_view text)
{
    google::protobuf::RepeatedPtrField<std::string> items;
    splitTextList (text, &items);
    return { items.begin(), items.end() };
}

std::string SoundDatabaseStoredForm::uuidToBase64 (std::string_view uuidBytes)
{
    if (uuidBytes.size() != uuidSize)
        return {};

    std::string text;
    text.reserve (uuidTextSize);
    const auto byte = [&] (std::size_t i) { return static_cast<std::uint8_t> (uuidBytes[i]); };
    // Five groups of three cover bytes 0 to 14 and give 20 characters; byte 15 is left over and is
    // written after the loop.
    for (std::size_t i = 0; i < 15; i += 3)
    {
        // Packs three bytes into 24 bits, then takes them out six at a time from the top. Bytes 1,
        // 2, 3 form 0x010203, whose digits 0, 16, 8, 3 give "AQID".
        const std::uint32_t group = (static_cast<std::uint32_t> (byte (i)) << 16) | (static_cast<std::uint32_t> (byte (i + 1)) << 8) | byte (i + 2);
        for (int shift = 18; shift >= 0; shift -= 6)
            text += alphabet[(group >> shift) & 0x3f];
    }
    // The last byte splits into its upper six bits and its lower two, the latter moved to the top
    // of their digit. 0xFF gives digits 63 and 48, so the text ends in "/w==".
    text += alphabet[byte (15) >> 2];
    text += alphabet[(byte (15) & 0x03) << 4];
    text += "==";
    return text;
}

bool SoundDatabaseStoredForm::base64ToUuidBytes (std::string_view text, std::string& uuidBytes)
{
    // Sized before any check, so the output has 16 bytes on every return and the indexed writes
    // below stay in range. After an invalid character it may hold the groups decoded so far, so
    // callers must look at the result.
    uuidBytes.assign (uuidSize, '\0');
    if (text.empty())
        return true;
    if (text.size() != uuidTextSize)
        return false;

    for (std::size_t group = 0; group < 5; ++group)
    {
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const auto digit = digitOf (text[group * 4 + k]);
            if (digit == invalidDigit)
                return false;
            bits = (bits << 6) | digit;
        }
        // Each cast keeps only the low eight bits, so no mask is needed: 0x010203 gives 1, 2 and
        // 3.
        uuidBytes[group * 3] = static_cast<char> (bits >> 16);
        uuidBytes[group * 3 + 1] = static_cast<char> (bits >> 8);
        uuidBytes[group * 3 + 2] = static_cast<char> (bits);
    }
    // The last byte is spread over two characters whose padding bits are not looked at.
    uuidBytes[15] = static_cast<char> (((digitOf (text[20]) & 0x3f) << 2) | ((digitOf (text[21]) & 0x3f) >> 4));
    return true;
}

std::string SoundDatabaseStoredForm::referenceUuidsToText (const google::protobuf::RepeatedPtrField<std::string>& uuids)
{
    std::string text;
    for (const auto& uuid : uuids)
    {
        // uuidToBase64 would return an empty text here, and a bare ";" would be stored.
        if (uuid.size() != uuidSize)
            continue;
        text += uuidToBase64 (uuid);
        text += ';';
    }
    return text;
}

void SoundDatabaseStoredForm::textToReferenceUuids (std::string_view text, google::protobuf::RepeatedPtrField<std::string>* uuids)
{
    uuids->Clear();
    std::string bytes;
    // The empty test is needed because base64ToUuidBytes accepts an empty text as 16 zero bytes;
    // without it, ";;" would add two all-zero references.
    for (const auto& piece : splitTextList (text))
        if (! piece.empty() && base64ToUuidBytes (piece, bytes))
            uuids->Add (std::string (bytes));
}

SoundDatabaseStoredForm::StoredValue SoundDatabaseStoredForm::getColumnValue (const Record& record, int column)
{
    // Reading an unset message field yields its default instance, so a record without information
    // gives zeros and empty texts here, not NULL.
    const auto& info = record.info();
    // Widens everything to the one integer type of StoredValue. An unsigned 32-bit 4294967295
    // stays positive in the column, and low32 restores it on reading.
    const auto integer = [] (auto v) { return StoredValue (static_cast<std::int64_t> (v)); };

    switch (column)
    {
        case SD::COLUMN_ID:                       return integer (record.id());
        case SD::COLUMN_UUID:                     return uuidToBase64 (info.uuid());
        case SD::COLUMN_DATA_TYPE:                return integer (record.data_type());
        case SD::COLUMN_NAME:                     return info.name();
        case SD::COLUMN_FILE_PATH:                return info.original_file_path();
        case SD::COLUMN_REFERENCE_UUID:           return referenceUuidsToText (info.reference_uuid());
        case SD::COLUMN_GENRE:                    return joinTextList (info.genre());
        case SD::COLUMN_INSTRUMENT_MAIN_CATEGORY: return joinTextList (info.instrument_main_category());
        case SD::COLUMN_INSTRUMENT_SUB_CATEGORY:  return joinTextList (info.instrument_sub_category());
        case SD::COLUMN_AUTHOR:                   return info.author();
        case SD::COLUMN_SONG_TITLE:               return joinTextList (info.song_title());
        case SD::COLUMN_SONG_ARTIST:              return joinTextList (info.song_artist());
        case SD::COLUMN_CREATED_DATE_TIME:        return integer (info.created_unix_time());
        case SD::COLUMN_LAST_MODIFIED_DATE_TIME:  return integer (info.last_modified_unix_time());
        case SD::COLUMN_LAST_ACCESSED_DATE_TIME:  return integer (info.last_accessed_unix_time());
        case SD::COLUMN_TOTAL_PLAY_TIME:          return integer (info.total_play_second());
        case SD::COLUMN_TAG:                      return joinTextList (info.tag());
        case SD::COLUMN_RATING:                   return integer (info.rating());
        case SD::COLUMN_COLLECTION_NAME:          return info.collection_name();
        case SD::COLUMN_INDEX_IN_COLLECTION:      return integer (info.index_in_collection());
        case SD::COLUMN_PCM_MEMORY_SIZE:          return integer (info.pcm_memory_size());
        case SD::COLUMN_SYSTEM_MEMORY_SIZE:       return integer (info.system_memory_size());
        case SD::COLUMN_COLOR:                    return integer (info.color_ahsv());
        case SD::COLUMN_NOTE:                     return info.note();
        case SD::COLUMN_IS_IN_PROGRAM_BANK:       return integer (info.is_in_program_bank() ? 1 : 0);
        // Held as a signed 32-bit number; the same 32 bits come back.
        case SD::COLUMN_BANK_AND_PROGRAM:         return integer (static_cast<std::int32_t> (info.bank_and_program()));
        case SD::COLUMN_PRODUCT:                  return info.product();
        case SD::COLUMN_ADDITIONAL_TYPE:          return joinTextList (info.additional_type());
        case SD::COLUMN_WRITE_PROTECTED:          return integer (info.write_protected() ? 1 : 0);
        default:                                  return {};
    }
}

void SoundDatabaseStoredForm::setColumnValue (Record& record, int column, const StoredValue& value)
{
    // Must come before mutable_info() below, which would otherwise create the information even for
    // a number that names no column.
    if (! SoundDatabaseColumns::isValid (column))
        return;
    // The id and the data type sit on the record itself, so they are handled before the
    // information is created.
    if (column == SD::COLUMN_ID)
    {
        record.set_id (asInteger (value));
        return;
    }
    if (column == SD::COLUMN_DATA_TYPE)
    {
        record.set_data_type (SoundDatabaseDataTypes::fromStoredValue (asInteger (value)));
        return;
    }

    auto& info = *record.mutable_info();
    const auto integer = asInteger (value);
    switch (column)
    {
        case SD::COLUMN_UUID:
        {
            std::string bytes;
            // NULL and empty text decode successfully, so they set 16 zero bytes; only a text that
            // fails to decode clears the field.
            if (base64ToUuidBytes (asText (value), bytes))
                info.set_uuid (bytes);
            else
                info.clear_uuid();
            break;
        }
        case SD::COLUMN_NAME:                     info.set_name (asText (value)); break;
        case SD::COLUMN_FILE_PATH:                info.set_original_file_path (asText (value)); break;
        // Not read through setTextList, since each piece must be decoded to bytes; the helper
        // clears the list itself.
        case SD::COLUMN_REFERENCE_UUID:           textToReferenceUuids (asText (value), info.mutable_reference_uuid()); break;
        case SD::COLUMN_GENRE:                    setTextList (info.mutable_genre(), value); break;
        case SD::COLUMN_INSTRUMENT_MAIN_CATEGORY: setTextList (info.mutable_instrument_main_category(), value); break;
        case SD::COLUMN_INSTRUMENT_SUB_CATEGORY:  setTextList (info.mutable_instrument_sub_category(), value); break;
        case SD::COLUMN_AUTHOR:                   info.set_author (asText (value)); break;
        case SD::COLUMN_SONG_TITLE:               setTextList (info.mutable_song_title(), value); break;
        case SD::COLUMN_SONG_ARTIST:              setTextList (info.mutable_song_artist(), value); break;
        // Times keep all 64 bits, unlike the fields below that pass through low32.
        case SD::COLUMN_CREATED_DATE_TIME:        info.set_created_unix_time (static_cast<std::uint64_t> (integer)); break;
        case SD::COLUMN_LAST_MODIFIED_DATE_TIME:  info.set_last_modified_unix_time (static_cast<std::uint64_t> (integer)); break;
        case SD::COLUMN_LAST_ACCESSED_DATE_TIME:  info.set_last_accessed_unix_time (static_cast<std::uint64_t> (integer)); break;
        case SD::COLUMN_TOTAL_PLAY_TIME:          info.set_total_play_second (low32 (integer)); break;
        case SD::COLUMN_TAG:                      setTextList (info.mutable_tag(), value); break;
        case SD::COLUMN_RATING:                   info.set_rating (low32 (integer)); break;
        case SD::COLUMN_COLLECTION_NAME:          info.set_collection_name (asText (value)); break;
        case SD::COLUMN_INDEX_IN_COLLECTION:      info.set_index_in_collection (low32 (integer)); break;
        case SD::COLUMN_PCM_MEMORY_SIZE:          info.set_pcm_memory_size (low32 (integer)); break;
        case SD::COLUMN_SYSTEM_MEMORY_SIZE:       info.set_system_memory_size (low32 (integer)); break;
        case SD::COLUMN_COLOR:                    info.set_color_ahsv (low32 (integer)); break;
        case SD::COLUMN_NOTE:                     info.set_note (asText (value)); break;
        // Any nonzero number counts as true, although getColumnValue writes only 0 or 1.
        case SD::COLUMN_IS_IN_PROGRAM_BANK:       info.set_is_in_program_bank (integer != 0); break;
        // Undoes the signed form: a stored -2147483648 has the low bits 0x80000000 and reads back
        // as 2147483648.
        case SD::COLUMN_BANK_AND_PROGRAM:         info.set_bank_and_program (low32 (integer)); break;
        case SD::COLUMN_PRODUCT:                  info.set_product (asText (value)); break;
        case SD::COLUMN_ADDITIONAL_TYPE:          setTextList (info.mutable_additional_type(), value); break;
        case SD::COLUMN_WRITE_PROTECTED:          info.set_write_protected (integer != 0); break;
        default:                                  break;
    }
}
} // namespace Corvane
