/*
 * Pins telling rows of the constant tables for list texts, type numbers, curves and colours, so
 * that an edit which shifts or reorders rows is noticed. Name and value tables that belong
 * together are compared in size and at chosen rows. The curve tables are checked against a formula
 * and against each other, including the entries past index 127.
 */
#include "common/Application/StartupTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane::Common;

TEST (StartupTables, ListsHoldTheirTellingRows)
{
    EXPECT_EQ (performanceSelectionOptions.size(), 3);
    EXPECT_EQ (setListSelectionOptions[1], "Double-click in list selects on synth and opens editor");
    EXPECT_EQ (filterTypeNames.size(), filterTypeValues.size());
    // A row number is not the type's value: row 11 holds "Multi Filter" with value 15, so the
    // number has to come from the value table.
    EXPECT_EQ (filterTypeNames[11], "Multi Filter");
    EXPECT_EQ (filterTypeValues[11], 15);
    EXPECT_EQ (processorTypeValues[2], 7);
    EXPECT_EQ (noteValueChoices.size(), 24);
    // The names are the 24 choices with "Off" put in front, so choice i sits at name i + 1.
    EXPECT_EQ (noteValueNames.size(), 25);
    EXPECT_EQ (noteValueNames[0], "Off");

    for (int i = 0; i < noteValueChoices.size(); ++i)
        EXPECT_EQ (noteValueNames[i + 1], noteValueChoices[i]);

    EXPECT_EQ (swingResolutionNames.size(), 8);
    // "All Data" and "WSeq Lanes" stand for no single type.
    EXPECT_EQ (librarianScopeNames[0], "All Data");
    EXPECT_EQ (librarianScopeNames[4], "WSeq Lanes");
    EXPECT_EQ (librarianScopeTypes[0], -1);
    EXPECT_EQ (librarianScopeTypes[4], -1);
    EXPECT_EQ (librarianScopeTypes.size(), librarianScopeNames.size());
    EXPECT_STREQ (soundObjectTypeNames[0], "Unknown");
    EXPECT_STREQ (soundObjectTypeNames[19], "Wave Table");
}

TEST (StartupTables, MetadataCharactersAreTheNinety)
{
    EXPECT_EQ (allowedMetadataCharacters.length(), 90);
    EXPECT_TRUE (allowedMetadataCharacters.startsWith (" ABC"));
    EXPECT_TRUE (allowedMetadataCharacters.endsWith ("()_[]|"));

    for (const char* c : { "\"", "@", "~", "'", "#" })
        EXPECT_TRUE (allowedMetadataCharacters.contains (c)) << c;

    for (const char* c : { "\\", "^", "`", "{", "\t" })
        EXPECT_FALSE (allowedMetadataCharacters.contains (c)) << c;
}

TEST (StartupTables, LfoCurvesFollowTheBaseCurve)
{
    const std::pair<int, float> rows[] = { { 0, -1.0f }, { 1, -0.9998779f }, { 2, -0.9995117f }, { 3, -0.9989013f },
                                           { 8, -0.9920652f }, { 32, -0.8730430f }, { 64, -0.4921110f },
                                           { 96, 0.1427351f }, { 126, 0.9686270f }, { 127, 1.0f } };

    for (const auto& [k, value] : rows)
        EXPECT_FLOAT_EQ (lfoShapeRising[(size_t) k], value) << k;

    for (int k = 0; k < 128; ++k)
    {
        // The curve is -1 + 2x² with x = k / 127, met only to within 0.0001. At k = 96 the formula
        // gives about 0.14279 and the table holds 0.1427351, which is why the exact rows above are
        // pinned separately.
        const double x = k / 127.0;
        EXPECT_NEAR (lfoShapeRising[(size_t) k], -1.0 + 2.0 * x * x, 0.0001) << k;
        // The falling curve is the rising one read backwards, so its entry 0 equals rising entry
        // 127, which is 1.0.
        EXPECT_FLOAT_EQ (lfoShapeFalling[(size_t) k], lfoShapeRising[(size_t) (127 - k)]);

        if (k > 0)
        {
            EXPECT_GT (lfoShapeRising[(size_t) k], lfoShapeRising[(size_t) k - 1]) << k;
        }
    }

    // Phase 1.0 reads entries 128 and 129; the triangle peaks at phase 0.5.
    EXPECT_EQ (lfoShapeRising[128], 1.0f);
    EXPECT_EQ (lfoShapeRising[129], 1.0f);
    EXPECT_EQ (lfoShapeFalling[128], -1.0f);
    EXPECT_EQ (lfoShapeTriangle[64], 1.0f);
    // The triangle goes through both curves at double step: entry 10 is rising entry 20, and entry
    // 70 is falling entry 2 * (70 - 64) = 12.
    EXPECT_EQ (lfoShapeTriangle[10], lfoShapeRising[20]);
    EXPECT_EQ (lfoShapeTriangle[70], lfoShapeFalling[12]);
    EXPECT_EQ (lfoShapeTriangle[128], -1.0f);
    // The entry after the end wraps round to entry 1, where the rising curve repeats its last
    // value instead.
    EXPECT_EQ (lfoShapeTriangle[129], lfoShapeTriangle[1]);
}

TEST (StartupTables, ColoursAndMutexes)
{
    EXPECT_EQ (accentColour.getARGB(), 0xff2a7adbu);
    EXPECT_EQ (colourGreen.getARGB(), 0xff3c9a54u);
    EXPECT_EQ (vectorEnvelopePointColours.size(), 4);
    EXPECT_EQ (vectorEnvelopePointColours[2].getARGB(), 0xffe0ce09u);
    EXPECT_EQ (vectorEnvelopeLineColour.getARGB(), 0xff8f1300u);
    // Addresses are compared because two functions that returned one object would make code that
    // nests their locks lock the same mutex twice.
    EXPECT_NE (&getRootBindingMutex(), &getContextCountMutex());
    EXPECT_NE (&getContextCountMutex(), &getLookAndFeelMutex());
    EXPECT_EQ (Corvane::ShapeTables::numShapes, 56);
}
