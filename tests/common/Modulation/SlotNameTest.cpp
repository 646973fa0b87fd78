/*
 * Checks six slot indices: index / 16 picks the letter and index % 16 + 1 the number, so 47 gives
 * C16.
 */
#include "common/Modulation/SlotName.h"

#include <gtest/gtest.h>

TEST (SlotName, BankLetterAndNumberWithoutLeadingZero)
{
    const std::pair<int, const char*> cases[] = { { 0, "A1" }, { 8, "A9" }, { 15, "A16" }, { 16, "B1" }, { 47, "C16" }, { 63, "D16" } };

    for (const auto& [index, name] : cases)
        EXPECT_EQ (Corvane::Common::getSlotName (index), name) << index;
}
