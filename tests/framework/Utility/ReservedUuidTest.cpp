/*
 * Checks how reserved UUIDs are recognised, named by kind and built from collection folder names.
 * A helper assembles raw bytes, so that single fields can be varied on their own.
 */
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
// The arguments land in byte 6, byte 9 and bytes 12 to 15, the value with its low byte first: 7
// becomes 07 00 00 00.
Uuid bytesWith (std::uint8_t b6, std::uint8_t kind, std::uint32_t value)
{
    return Uuid (Uuid::Bytes { 'Z', 'u', 'b', 'i', 0x01, 0x00, b6, 0x00, 0x00, kind, 0x03, 0x00, std::uint8_t (value), std::uint8_t (value >> 8),
                               std::uint8_t (value >> 16), std::uint8_t (value >> 24) });
}
} // namespace

TEST (ReservedUuid, KindsHaveTheirNamesFoldersAndDisplayNames)
{
    // Kinds 1 to 4 share the "Sample" folder, and some display names differ from the kind name, so
    // the three lookups cannot stand in for each other. Kinds outside 1 to 8 give "Unknown".
    const struct
    {
        std::uint8_t kind;
        const char* name;
        const char* folder;
        const char* display;
    } cases[] = {
        { 1, "Sample", "Sample", "Sample" },
        { 2, "MultiSample", "Sample", "Multisample" },
        { 3, "MultiSampleSet", "Sample", "Multisample Set" },
        { 4, "Monolithic PCM", "Sample", "Monolithic PCM" },
        { 5, "Performance", "Performance", "Performance" },
        { 6, "Program", "Program", "Program" },
        { 7, "VoiceModel", "VoiceModel", "Synth Engine" },
        { 8, "Effect", "Effect", "Effect" },
        { 0, "Unknown", "Unknown", "Unknown" },
        { 9, "Unknown", "Unknown", "Unknown" },
        { 255, "Unknown", "Unknown", "Unknown" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ReservedUuid::kindName (c.kind), c.name) << int (c.kind);
        EXPECT_EQ (ReservedUuid::kindFolderName (c.kind), c.folder) << int (c.kind);
        EXPECT_EQ (ReservedUuid::displayName (bytesWith (0, c.kind, 0)), c.display) << int (c.kind);
    }
    // A whole bank is a sample library; the full test applies (byte 6 set makes it no bank).
    EXPECT_EQ (ReservedUuid::displayName (bytesWith (0, 1, 0xFFFFFFFF)), "Sample Library");
    EXPECT_EQ (ReservedUuid::displayName (bytesWith (1, 1, 0xFFFFFFFF)), "Sample");
}

TEST (ReservedUuid, OnlyTheTagAndTwoZeroBytesMakeAUuidReserved)
{
    // 200 is no known kind, yet the UUID counts as reserved: the kind plays no part in this test.
    EXPECT_TRUE (isReservedUuid (bytesWith (0, 200, 7)));
    EXPECT_FALSE (isReservedUuid (bytesWith (1, 2, 0))); // byte 6 set, whatever the kind
    EXPECT_FALSE (isReservedUuid (Uuid()));

    const auto voiceModel = ReservedUuid::forVoiceModel (3).toUuid();
    EXPECT_TRUE (ReservedUuid::isVoiceModel (voiceModel, 3));
    EXPECT_FALSE (ReservedUuid::isVoiceModel (voiceModel, 4));
    // The index 3 matches, so it is the kind that must tell a voice model from an effect.
    EXPECT_FALSE (ReservedUuid::isEffectAlgorithm (voiceModel, 3));
    EXPECT_TRUE (ReservedUuid::isEffectAlgorithm (ReservedUuid::forEffectAlgorithm (0).toUuid(), 0));
    // The tag is not looked at by these two.
    EXPECT_TRUE (ReservedUuid::isEffectAlgorithm (Uuid (Uuid::Bytes { 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 5, 0, 0, 0 }), 5));
}

TEST (ReservedUuid, CollectionFolderNamesGiveOwnerAndIndex)
{
    // The last path component is read as two hexadecimal digits, one skipped character and up to
    // four hexadecimal digits. "0A-12" gives owner 0x0A and index 0x0012. A wrong digit, as in
    // "01-00G1", rejects the whole name instead of ending the number early.
    const struct
    {
        const char* path;
        bool parses;
        std::uint8_t owner;
        std::uint16_t index;
    } cases[] = {
        { "/lib/Collections/Sample/0A-12", true, 0x0A, 0x0012 },
        { "0A_0012", true, 0x0A, 0x0012 },   // the separator is not looked at
        { "0A-12345", true, 0x0A, 0x1234 },  // four digits at most
        { "01-000A/", true, 0x01, 0x000A },
        { "1-0001", false, 0, 0 },           // the owner part is not hexadecimal
        { "01", false, 0, 0 },               // fewer than three characters
        { "01-", false, 0, 0 },              // no index digits
        { "01-00G1", false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // The odd bytes 0x55, 0x66 and 0x77 serve both outcomes: a failed parse must leave them
        // untouched, and a successful one must overwrite them to equal the sample bank's UUID.
        const auto preset = Uuid (Uuid::Bytes { 'Z', 'u', 'b', 'i', 0x55, 0, 0, 0, 0, 0, 0x66, 0x77, 0, 0, 0, 0 });
        auto uuid = preset;
        EXPECT_EQ (ReservedUuid::parseCollectionFolderName (c.path, uuid), c.parses) << c.path;
        if (! c.parses)
        {
            EXPECT_EQ (uuid, preset) << c.path;
            continue;
        }
        EXPECT_EQ (uuid, ReservedUuid::forSampleBank (c.owner, c.index).toUuid()) << c.path;
    }
}
