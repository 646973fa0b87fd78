/*
 * Adds keys to a list in several orders and compares the outcome with a stable sort by key, using
 * the position of each add as its arrival number. The same loop then checks the full list: it
 * refuses more entries, and looking up a key gives its first position.
 */
#include "Performance/HeldNoteList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Corvane;

namespace
{
/** The (key, arrival) pairs of the list in its order. */
std::vector<std::pair<std::int32_t, std::int64_t>> orderOf (const HeldNoteList& list)
{
    std::vector<std::pair<std::int32_t, std::int64_t>> order;
    for (std::size_t i = 0; i < list.size(); ++i)
        order.emplace_back (list[i].key, list[i].sourceId);
    return order;
}
} // namespace

TEST (HeldNoteList, EntriesStaySortedByKeyWithEachNewEntryAfterThoseOfItsKey)
{
    // The arrival number goes into sourceId; the expected order is a stable sort by key.
    const std::vector<std::vector<std::int32_t>> sequences {
        { 60 },
        { 60, 60, 60 },
        { 20, 30, 60, 60, 61 },
        { 60, 30, 60, 30, 45 },
        { 60, 61, 59, 61, 59, 60, 127, 0, 0 },
        { 5, 5, 4, 5, 4, 6 },
    };
    for (const auto& keys : sequences)
    {
        HeldNoteList list;
        // The storage holds exactly keys.size() entries, so the last add of a sequence fills the
        // list.
        auto storage = HeldNoteList::makeStorage (keys.size());
        list.swapStorage (storage);
        std::vector<std::pair<std::int32_t, std::int64_t>> expected;
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            ASSERT_TRUE (list.add ({ keys[i], static_cast<std::int64_t> (i) }));
            expected.emplace_back (keys[i], static_cast<std::int64_t> (i));
        }
        std::stable_sort (expected.begin(), expected.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        EXPECT_EQ (orderOf (list), expected) << "sequence of " << keys.size() << " starting with " << keys.front();
        EXPECT_TRUE (list.isFull());
        EXPECT_FALSE (list.add ({ 127, 99 }));
        EXPECT_FALSE (list.add ({ 0, 99 }));
        EXPECT_EQ (list.size(), keys.size());
        // The first position of a key equals the number of smaller keys: for { 60, 30, 60, 30, 45
        // } three keys lie below 60, so the answer is 3.
        EXPECT_EQ (list.findFirst (keys.front()), static_cast<std::size_t> (std::count_if (keys.begin(), keys.end(), [&] (std::int32_t k) { return k < keys.front(); })));
    }
}
