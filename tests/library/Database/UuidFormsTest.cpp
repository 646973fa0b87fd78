#include "Database/SqlText.h"
#include "Utility/Uuid.h"

#include "API/Message/ServerMessages.pb.h"

#include <gtest/gtest.h>

#include <string>

using Corvane::Uuid;

namespace
{
std::string bytesOf (const Uuid& uuid)
{
    const auto& b = uuid.getBytes();
    return { reinterpret_cast<const char*> (b.data()), b.size() };
}

std::string hex (const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : bytes)
        text += std::string (text.empty() ? "" : " ") + digits[c >> 4] + digits[c & 15];
    return text;
}
} // namespace

// One UUID in the three forms it travels in: 16 bytes in a bytes field, 36 characters in a string
// field, 24 Base64 characters in the database. All three keep the order of the text's hex digits.
TEST (UuidForms, TheThreeFormsAgree)
{
    const std::string text = "00112233-4455-6677-8899-aabbccddeeff";
    Uuid uuid;
    ASSERT_TRUE (Uuid::tryParse (text, uuid));

    ZubiProtocolMessage::NotifyObjectDatabaseIdChanged notice;
    notice.set_uuid (bytesOf (uuid));
    notice.set_row_id (3);
    EXPECT_EQ (hex (notice.SerializeAsString()), "0a 10 00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 10 03");

    ZubiProtocolMessage::NotifySoundLibrarySampleCollectionAdded added;
    added.add_name ("Bank");
    added.add_uuid (uuid.toString());
    EXPECT_EQ (added.uuid (0), text);

    EXPECT_EQ (Corvane::uuidToBase64 (uuid), "ABEiM0RVZneImaq7zN3u/w==");
    EXPECT_EQ (Corvane::base64ToUuid ("ABEiM0RVZneImaq7zN3u/w=="), uuid);
}

TEST (UuidForms, AnyOtherLengthReadsAsTheNullUuid)
{
    // A row that lost its database identity sends empty UUIDs.
    ZubiProtocolMessage::NotifyObjectDatabaseIdChanged lost;
    lost.set_copied_from_row_id (12);
    EXPECT_EQ (hex (lost.SerializeAsString()), "20 0c");

    for (const std::string& field : { std::string(), std::string (15, '\x01'), std::string (17, '\x01') })
        EXPECT_TRUE (Uuid::fromBytes (field.data(), field.size()).isNull()) << field.size();
}
