/*
 * Checks how a scale turns a key and a base key into a pitch offset, how it passes through
 * messages, and how a library finds stored scales by uuid. Most scale tests fill a protobuf
 * message, read it into a Scale and query offsets; the storage tests write it out again and
 * compare. The last test goes through a real sound library in a temporary folder, where the row
 * must be written before the ScaleLibrary is constructed. Key signature texts are checked on their
 * descriptor alone.
 */
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Performance/Scale.h"
#include "Performance/ScaleLibrary.h"
#include "Library/SoundLibrary.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Corvane
{
namespace
{
namespace zpm = ZubiProtocolMessage;

// Gives twelve values rising by one from first, so an expected offset names the entry it came
// from: steps (0.0f) holds 11 at index 11.
std::array<float, 12> steps (float first)
{
    std::array<float, 12> values {};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = first + static_cast<float> (i);
    return values;
}
} // namespace

TEST (ScaleTest, OffsetsOfEachKindForBaseKeyTwo)
{
    zpm::Scale octave;
    for (const auto value : steps (0.0f))
        octave.mutable_octave()->add_pitch_offset (value);
    Scale octaveScale;
    octaveScale.readFromMessage (octave);
    // The entry is the distance from the base key, wrapped into 0..11: 62 - 2 = 60 gives 0 and 61
    // - 2 = 59 gives 11. Key 0 lies below the base key, and its distance of -2 must wrap up to 10,
    // which a plain C++ remainder would not do.
    EXPECT_FLOAT_EQ (octaveScale.getPitchOffset (62, 2), 0.0f);  // pitch[0]
    EXPECT_FLOAT_EQ (octaveScale.getPitchOffset (61, 2), 11.0f); // pitch[11]
    EXPECT_FLOAT_EQ (octaveScale.getPitchOffset (0, 2), 10.0f);

    zpm::Scale withKeys;
    for (const auto value : steps (0.0f))
    {
        withKeys.mutable_octave_with_key_offsets()->add_pitch_offset (value);
        withKeys.mutable_octave_with_key_offsets()->add_key_offset (value * 0.5f);
    }
    Scale keyed;
    keyed.readFromMessage (withKeys);
    EXPECT_FLOAT_EQ (keyed.getPitchOffset (62, 2), 0.0f - 1.0f); // pitch[0] - keyOffset[2]
    // 65 - 2 = 63 picks pitch entry 3. The amount taken off is still the base key's entry, 2 x 0.5
    // = 1, whichever key is played.
    EXPECT_FLOAT_EQ (keyed.getPitchOffset (65, 2), 3.0f - 1.0f);

    zpm::Scale arbitrary;
    for (int key = 0; key < 128; ++key)
        arbitrary.mutable_arbitrary()->add_pitch_offset (static_cast<float> (key) * 0.25f);
    Scale free;
    free.readFromMessage (arbitrary);
    EXPECT_FLOAT_EQ (free.getPitchOffset (62, 2), 15.5f);
    EXPECT_FLOAT_EQ (free.getPitchOffset (62, 9), 15.5f); // the base key plays no part
}

TEST (ScaleTest, MissingEntriesReadZeroAndAMessageWithoutKindKeepsNoImplementation)
{
    // Five entries fill indices 0 to 4 only, so key 4 finds the last one and key 5 must read as 0
    // instead of running past the data.
    zpm::Scale shortOctave;
    for (int i = 1; i <= 5; ++i)
        shortOctave.mutable_octave()->add_pitch_offset (static_cast<float> (i));
    Scale scale;
    scale.readFromMessage (shortOctave);
    EXPECT_FLOAT_EQ (scale.getPitchOffset (4, 0), 5.0f);
    EXPECT_FLOAT_EQ (scale.getPitchOffset (5, 0), 0.0f);

    zpm::Scale nameOnly;
    nameOnly.set_name ("Plain");
    Scale plain;
    plain.readFromMessage (nameOnly);
    EXPECT_FALSE (plain.hasImplementation());
    EXPECT_FLOAT_EQ (plain.getPitchOffset (60, 0), 0.0f);
    // Writing a scale without an implementation must leave the message's oneof unset, so that
    // reading it again gives no implementation either.
    zpm::Scale written;
    plain.writeToMessage (written);
    EXPECT_EQ (written.name(), "Plain");
    EXPECT_EQ (written.scale_type_case(), zpm::Scale::SCALE_TYPE_NOT_SET);
}

TEST (ScaleTest, EachKindKeepsKindNameAndOffsetsThroughStorage)
{
    zpm::Scale source;
    source.set_name ("Keyed");
    // The two lists have opposite signs, so mixing them up or losing one in storage changes the
    // result. For base key 3, key 3 gives 0.5 - (-3.5) = 4.
    for (const auto value : steps (0.5f))
    {
        source.mutable_octave_with_key_offsets()->add_pitch_offset (value);
        source.mutable_octave_with_key_offsets()->add_key_offset (-value);
    }
    Scale first;
    first.readFromMessage (source);
    zpm::Scale written;
    first.writeToMessage (written);
    Scale second;
    second.readFromMessage (written);
    EXPECT_EQ (second.getScaleName(), "Keyed");
    EXPECT_EQ (second.getImplementation()->getKind(), 1);
    for (int key = 0; key < 128; ++key)
        EXPECT_FLOAT_EQ (second.getPitchOffset (key, 3), first.getPitchOffset (key, 3)) << key;

    // An arbitrary scale is written with all 128 keys even when one entry was read.
    zpm::Scale arbitrary;
    arbitrary.mutable_arbitrary()->add_pitch_offset (0.75f);
    Scale free;
    free.readFromMessage (arbitrary);
    written.Clear();
    free.writeToMessage (written);
    EXPECT_EQ (written.arbitrary().pitch_offset_size(), 128);
    EXPECT_FLOAT_EQ (written.arbitrary().pitch_offset (0), 0.75f);
}

TEST (ScaleTest, AnUnknownUuidGivesTheEmptyScaleOfRowZero)
{
    ScaleLibrary library;
    auto* scale = library.getScaleByUuid (Uuid::null());
    EXPECT_EQ (scale, library.getScale (0));
    EXPECT_FALSE (scale->hasImplementation());
}

TEST (KeySignatureTest, TextsReadByTheirLetterAndSharp)
{
    auto& descriptor = GenericDescriptors::nonModulatableKeySignature();
    struct Case
    {
        const char* text;
        int key;
    };
    // Case and surrounding blanks don't matter, and text after the letter and sharp is ignored:
    // "a#m" reads as 10. A flat is not applied, so "Ab" gives the 9 of A, and the unknown letter H
    // gives 0.
    for (const auto& [text, key] : { Case { "A#", 10 }, Case { "  a#  ", 10 }, Case { "a#m", 10 }, Case { "Ab", 9 }, Case { "c", 0 },
                                     Case { "F#", 6 }, Case { "H", 0 }, Case { "", 0 } })
        EXPECT_EQ (descriptor.convertTextToValue (text).getInt(), key) << '"' << text << '"';
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (10)), "A#");
}
} // namespace Corvane

namespace Corvane
{
TEST (ScaleTest, TheLibraryLoadsEveryScaleRowAndFindsThemByUuid)
{
    CorvaneTest::TemporaryFolder folder;
    auto& soundLibrary = *SoundLibrary::getInstance();
    ASSERT_TRUE (soundLibrary.open (folder.path().string()));

    const auto uuid = Uuid::parseOrNull ("11111111-2222-4333-8444-555555555555");
    std::int64_t rowId = 0;
    {
        Scale stored;
        std::array<float, 12> offsets {};
        offsets[0] = 0.5f;
        offsets[11] = -0.25f;
        stored.setOctaveOffsets (offsets);
        // The row must exist before the library below is made, since that is when rows are loaded.
        // The id has to be above 0 because row 0 stands for the empty scale.
        rowId = stored.writeToDatabase (0, &uuid);
        ASSERT_GT (rowId, 0);
    }

    {
        ScaleLibrary library;
        auto* scale = library.getScaleByUuid (uuid);
        EXPECT_EQ (scale, library.getScale (rowId)) << "loaded when the library was made";
        EXPECT_FLOAT_EQ (scale->getPitchOffset (62, 2), 0.5f);
        EXPECT_FLOAT_EQ (scale->getPitchOffset (61, 2), -0.25f);

        // Differs from the stored uuid in its first group only, so a lookup comparing just part of
        // the id would find the wrong scale.
        auto* unknown = library.getScaleByUuid (Uuid::parseOrNull ("99999999-2222-4333-8444-555555555555"));
        EXPECT_EQ (unknown, library.getScale (0));
        EXPECT_FLOAT_EQ (unknown->getPitchOffset (62, 2), 0.0f);
    }
    soundLibrary.close();
}
} // namespace Corvane
