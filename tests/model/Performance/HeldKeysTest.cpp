/*
 * Checks a list of at most 16 held keys, kept in the order they were pressed, that finds a key by
 * its exact byte value. holding() fills a list by pushing keys one by one; the tests then remove
 * keys and compare what is left. The cases gather where a search over whole words can go wrong: at
 * word borders, with duplicates and in the room past the end.
 */
#include "Performance/HeldKeys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvane;

namespace
{
HeldKeys holding (const std::vector<std::uint8_t>& keys)
{
    HeldKeys held;
    for (auto key : keys)
        held.push_back (key);
    return held;
}
} // namespace

TEST (HeldKeys, RemoveFirstTakesTheOldestOccurrenceOfExactlyThatKey)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> keys;
        std::uint8_t key;
        bool removed;
        std::vector<std::uint8_t> left;
    };
    // Eight keys share a word, so in a list of nine, key 8 at index 7 ends the first word and key
    // 9 at index 8 begins the second.
    const std::vector<Case> cases {
        { "empty, key 0 like the unused room", {}, 0, false, {} },
        { "key 0 not held", { 5 }, 0, false, { 5 } },
        { "the only key", { 60 }, 60, true, {} },
        { "oldest of duplicates", { 60, 61, 60 }, 60, true, { 61, 60 } },
        { "last of the first word", { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 8, true, { 1, 2, 3, 4, 5, 6, 7, 9 } },
        { "first of the second word", { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 9, true, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "duplicate in both words", { 9, 2, 3, 4, 5, 6, 7, 8, 9 }, 9, true, { 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "the last of a full list",
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
          15,
          true,
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 } },
        { "a neighbour one bit away is no match", { 0x7F, 0x7E, 0x3F, 0x80 }, 0xFF, false, { 0x7F, 0x7E, 0x3F, 0x80 } },
        { "a high byte among its neighbours", { 0x7F, 0xFF, 0x80 }, 0x80, true, { 0x7F, 0xFF } },
    };
    for (const auto& c : cases)
    {
        auto held = holding (c.keys);
        EXPECT_EQ (held.removeFirst (c.key), c.removed) << c.what;
        // Compares contents and order, so a removal that filled the gap with the last key would
        // fail.
        EXPECT_TRUE (held == c.left) << c.what;
    }
}

TEST (HeldKeys, KeysLetGoOfOrPushedOutAreNotFoundInTheRoomTheyLeft)
{
    // Removing shifts the newer keys down: the last slot keeps a copy past the end.
    auto held = holding ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 50 });
    EXPECT_TRUE (held.removeFirst (1));
    EXPECT_TRUE (held.removeFirst (50));
    // After the first removal 50 moves from index 9 to index 8 and a copy remains at 9, so the
    // search must respect the size.
    EXPECT_FALSE (held.removeFirst (50));
    EXPECT_TRUE ((held == std::vector<std::uint8_t> { 2, 3, 4, 5, 6, 7, 8, 9 }));

    // A seventeenth key pushes the oldest out.
    auto full = holding ({ 70, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });
    full.push_back (16);
    EXPECT_FALSE (full.removeFirst (70));
    EXPECT_TRUE (full.removeFirst (16));
    EXPECT_EQ (full.size(), 15u);
}
