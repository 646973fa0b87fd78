#pragma once

#include "Database/SoundDatabaseRecord.pb.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Corvane
{
/** The forms in which the fields of a sound-database record are held in the columns of the table
    "SoundDatabase", and the way back into a record. Lists of texts are held as their items each
    followed by ";"; UUIDs as their 16 bytes in 24-character Base64; booleans as 0 or 1. */
class SoundDatabaseStoredForm
{
public:
    /** One column's value as the database holds it: NULL, an integer or a text. */
    using StoredValue = std::variant<std::monostate, std::int64_t, std::string>;

    /** The list form: every item followed by ";"; the empty list gives the empty text. */
    static std::string joinTextList (const google::protobuf::RepeatedPtrField<std::string>& items);

    /** Appends the items of a list text to `items`: each ";" ends one item (possibly empty);
        text after the last ";" is not an item. */
    static void splitTextList (std::string_view text, google::protobuf::RepeatedPtrField<std::string>* items);

    /** The items of a list text, as splitTextList reads them. */
    static std::vector<std::string> splitTextList (std::string_view text);

    /** The 24-character Base64 text of a 16-byte UUID; the empty text for any other length. */
    static std::string uuidToBase64 (std::string_view uuidBytes);

    /** Decodes a stored UUID text into 16 bytes. The empty text gives 16 zero bytes and true; a text
        that is not 24 characters gives 16 zero bytes and false; an invalid character among the
        first 20 gives false. */
    static bool base64ToUuidBytes (std::string_view text, std::string& uuidBytes);

    /** The stored form of a list of 16-byte UUIDs: each one's Base64 text followed by ";".
        Entries that are not 16 bytes are left out, as a reader would skip them anyway. */
    static std::string referenceUuidsToText (const google::protobuf::RepeatedPtrField<std::string>& uuids);

    /** Replaces `uuids` by the references of a stored text, skipping empty and undecodable pieces. */
    static void textToReferenceUuids (std::string_view text, google::protobuf::RepeatedPtrField<std::string>* uuids);

    /** The value that `record` puts into a column; NULL for a number outside 0 to 28. */
    static StoredValue getColumnValue (const ZubiProtocolMessage::SoundDatabase::Record& record, int column);

    /** Reads one column's stored value into `record`. NULL or a value of the wrong kind reads as the
        field's zero value; a field of the object information creates the information first.
        A number outside 0 to 28 changes nothing. */
    static void setColumnValue (ZubiProtocolMessage::SoundDatabase::Record& record, int column, const StoredValue& value);
};
} // namespace Corvane
