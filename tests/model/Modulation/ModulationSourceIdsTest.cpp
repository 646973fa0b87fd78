/*
 * Checks the mapping between modulation source ids and the pair of stored type and output index,
 * in both directions. One test round-trips a whole range of ids, while the others pin single
 * values at the edges of the blocks and the pairs that must read as Off, id 0. The functions are
 * pure, so the tests share no state.
 */
#include "Modulation/ModulationSourceIds.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST (ModulationSourceIds, EveryIdSurvivesItsStoredFormExceptThoseWithoutOne)
{
    for (std::int32_t id = 0; id <= 5000; ++id)
    {
        const auto type = modulationSourceTypeForId (id);
        const auto back = modulationSourceIdForType (type, modulationSourceOutputIndex (id));
        // These two ids have no stored type, so they become type 0 and come back as Off.
        if (id == 4 || id == 274)
        {
            EXPECT_EQ (type, 0) << id;
            EXPECT_EQ (back, 0) << id;
        }
        else
            EXPECT_EQ (back, id) << id << " stored as " << type;
    }
    EXPECT_EQ (modulationSourceTypeForId (-1), 0);
}

TEST (ModulationSourceIds, TypesAndOutputsOfTheBlocks)
{
    struct Case
    {
        std::int32_t id;
        std::int32_t type;
        std::int32_t output;
    };
    // From id 311 on, a modulator takes four ids: 438 is 311 + 31 * 4 + 3, hence type 1031, output
    // 3.
    const Case cases[] = {
        { 1, 265, 0 },    { 5, 1, 0 },        { 123, 119, 0 },   { 124, 128, 0 },     { 242, 246, 0 },     { 243, 258, 0 },
        { 250, 310, 0 },  { 251, 311, 0 },    { 254, 268, 0 },   { 256, 400, 0 },     { 268, 500, 0 },     { 275, 506, 0 },
        { 277, 600, 0 },  { 308, 631, 0 },    { 309, 270, 0 },   { 310, 312, 0 },     { 311, 1000, 0 },    { 312, 1000, 1 },
        { 314, 1000, 3 }, { 438, 1031, 3 },   { 442, 313, 3 },   { 443, 314, 0 },     { 447, 10000, 0 },   { 575, 30000, 0 },
        { 703, 20000, 0 }, { 830, 20031, 3 }, { 831, 40000, 0 }, { 4830, 40999, 3 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (modulationSourceTypeForId (c.id), c.type) << c.id;
        EXPECT_EQ (modulationSourceOutputIndex (c.id), c.output) << c.id;
    }
}

TEST (ModulationSourceIds, StoredTypesWithoutAnIdReadAsOff)
{
    const std::int32_t types[] = { 120, 127, 247, 257, 271, 272, 273, 276, 277, 315, 412, 499, 508, 632, 699,
                                   700, 15000, 19999, 9999, 14999, 39999, 49999, 50000, -3 };
    for (const auto type : types)
        EXPECT_EQ (modulationSourceIdForType (type, 0), 0) << type;

    // Without the limit this would give 311 + 32 * 4 = 439, which is output 0 of type 313.
    EXPECT_EQ (modulationSourceIdForType (1032, 0), 0) << "past the 32nd modulator";
    EXPECT_EQ (modulationSourceIdForType (1000, 3), 314);
    EXPECT_EQ (modulationSourceIdForType (1031, 3), 438);
    EXPECT_EQ (modulationSourceIdForType (313, 2), 441);
    EXPECT_EQ (modulationSourceIdForType (40999, 3), 4830);
}

TEST (ModulationSourceIds, StoredOutputsOutsideTheSourceReadAsOff)
{
    struct Case
    {
        std::int32_t type;
        std::int32_t output;
        std::int32_t id;
    };
    // An unchecked output would land on a neighbour: type 1 is id 5, so output 3 would read as id
    // 8, another controller.
    const Case cases[] = {
        { 1000, -1, 0 }, { 313, 8, 0 }, { 313, 4, 0 }, { 1, 3, 0 }, { 265, 1, 0 },
        { 1000, 3, 314 }, { 313, 2, 441 }, { 1, 0, 5 }, { 40000, 3, 834 }, { 10000, 1, 448 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (modulationSourceIdForStoredSource (c.type, c.output), c.id) << c.type << "/" << c.output;
}
