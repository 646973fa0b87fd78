/*
 * Checks the plain conversions around sounds: type names to data type numbers, bank owner numbers
 * to names and back, and UUIDs to and from raw bytes and file names. The functions share no state,
 * so the tests can run in any order.
 */
#include "Library/SoundTypes.h"

#include <gtest/gtest.h>

using namespace Corvane;

// Several names may share a number, as "RhythmicStepGenerator" and "WaveSequencer" share 9, so a
// number does not always lead back to one name. An extra letter, another case or a trailing space
// gives 0.
TEST (SoundTypes, TypeNamesGiveDataTypesByExactMatchOnly)
{
    const struct
    {
        const char* name;
        int type;
    } cases[] = {
        { "Sample", 1 },        { "MultiSample", 2 },    { "MultiSampleSet", 3 },
        { "Program", 4 },       { "Performance", 5 },    { "ArpeggiatorPatternParams", 6 },
        { "RvxPianoType", 7 },  { "Scale", 8 },          { "RhythmicStepGenerator", 9 },
        { "WaveSequencer", 9 }, { "StepSequencer", 10 }, { "MultiLaneStepSequencer", 17 },
        { "ClassicVectorEG", 11 }, { "Effect", 12 },     { "SoundList", 16 },
        { "RhythmicStepGeneratorMasterControl", 13 },    { "TimingLane", 14 },
        { "RhythmicStepGeneratorLane", 15 },             { "OrreryPhysics", 18 },
        { "WaveTable", 19 },
        { "Effects", 0 },       { "effect", 0 },         { "Sample ", 0 }, { "", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getDataTypeForTypeName (c.name), c.type) << '"' << c.name << '"';
}

// The two directions do not mirror each other: 3 is named "Unknown", but that name gives 255, as
// does a known name in the wrong case.
TEST (SoundTypes, OwnerNamesBothWays)
{
    EXPECT_EQ (bankOwnerTypeName (0), "Zubi");
    EXPECT_EQ (bankOwnerTypeName (1), "Pellin");
    EXPECT_EQ (bankOwnerTypeName (2), "User");
    EXPECT_EQ (bankOwnerTypeName (3), "Unknown");
    EXPECT_EQ (bankOwnerTypeFromName ("Pellin"), 1);
    EXPECT_EQ (bankOwnerTypeFromName ("User"), 2);
    EXPECT_EQ (bankOwnerTypeFromName ("Unknown"), 255);
    EXPECT_EQ (bankOwnerTypeFromName ("zubi"), 255);
}

TEST (SoundTypes, RawAndTextFormsOfUuids)
{
    const auto uuid = Uuid::parseOrNull ("0123abcd-89ab-4def-8123-456789abcdef");
    const auto raw = uuidToBinaryString (uuid);
    ASSERT_EQ (raw.size(), 16u);
    Uuid back;
    EXPECT_TRUE (uuidFromBinaryString (raw, back));
    EXPECT_EQ (back, uuid);
    // Filled with a valid UUID first, to show that 15 bytes clear the output and do not leave the
    // old value.
    back = uuid;
    EXPECT_FALSE (uuidFromBinaryString (raw.substr (1), back));
    EXPECT_TRUE (back.isNull());

    std::string bytes = "old";
    EXPECT_FALSE (uuidToBinaryStringIfSet (Uuid(), bytes));
    EXPECT_TRUE (bytes.empty());
    EXPECT_TRUE (uuidToBinaryStringIfSet (uuid, bytes));
    EXPECT_EQ (bytes, raw);

    // File names: either text form, either case, anything after it ignored.
    const struct
    {
        const char* path;
        bool found;
    } names[] = {
        { "/import/0123ABCD-89ab-4def-8123-456789ABCDEF.performance", true },
        { "0123abcd89ab4def8123456789abcdef", true },
        { "sub/0123abcd89ab4def8123456789abcdef_copy.bin", true },
        { "/import/0123abcd-89ab-4def-8123-456789abcde", false }, // hyphenated, 35 characters
        { "0123abcd89ab4def8123456789abcde", false },            // 31 digits
        { "0123abcd89ab4def8123456789abcdeg", false },
        { "/0123abcd89ab4def8123456789abcdef/name", false },      // only the last component counts
    };
    // The name ending in "abcdeg" has 31 hexadecimal digits before the g, one too few, while
    // "_copy.bin" follows a full 32 and is ignored.
    for (const auto& n : names)
        EXPECT_EQ (uuidFromText (n.path), n.found ? uuid : Uuid()) << n.path;
}
