/*
 * Checks the category name lookups, in which an index out of range yields a numbered "User" name
 * and a count of zero instead of an error.
 */
#include "Catalogue/SampleBank/InstrumentCategories.h"

#include <gtest/gtest.h>

using Corvane::InstrumentCategories;

TEST (InstrumentCategories, Lookups)
{
    EXPECT_EQ (InstrumentCategories::getNumSubCategories (0), 4);
    EXPECT_EQ (InstrumentCategories::getNumSubCategories (15), 3);
    EXPECT_EQ (InstrumentCategories::getNumSubCategories (16), 0);
    EXPECT_EQ (InstrumentCategories::getNumSubCategories (-1), 0);
    EXPECT_EQ (InstrumentCategories::getMainCategoryName (0), "Keyboard");
    EXPECT_EQ (InstrumentCategories::getMainCategoryName (15), "Drums");
    EXPECT_EQ (InstrumentCategories::getMainCategoryName (16), "User 16");
    EXPECT_EQ (InstrumentCategories::getMainCategoryName (-3), "User -3");
    EXPECT_EQ (InstrumentCategories::getSubCategoryName (9, 2), "Sweep");
    // Main category 0 has four subcategories, so index 4 is the first one past the end. The
    // fallback name carries the main index, not the subcategory index.
    EXPECT_EQ (InstrumentCategories::getSubCategoryName (0, 4), "User 0");
    EXPECT_EQ (InstrumentCategories::getSubCategoryName (0, -1), "User 0");
    EXPECT_EQ (InstrumentCategories::getSubCategoryName (17, 0), "User 17");
    int names = 0;
    for (int main = 0; main < InstrumentCategories::numMainCategories; ++main)
        names += InstrumentCategories::getNumSubCategories (main);
    // Guards the total across the main categories, so an entry added or dropped anywhere shows up.
    EXPECT_EQ (names, 39);
}
