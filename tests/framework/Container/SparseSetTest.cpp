/*
 * Tests a set of integers stored as one flat list of boundaries, two for each range, with the
 * start included and the end excluded: 5, 8, 10, 11 means 5, 6, 7 and 10. In normal form the
 * boundaries rise strictly, so touching or overlapping ranges are merged and empty ones are
 * absent. The cases compare this list after edits, after reading and writing a protobuf field, and
 * at the limits of the type. A long random run then compares the set with a std::set.
 */
#include "Container/SparseSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

using Corvane::SparseSet;
using Ids = SparseSet<std::int64_t>;
using Rows = SparseSet<std::int32_t>;

namespace
{
// Builds the set by way of fromRepeatedField, so tests that start from here rely on the reading
// code as well.
Ids fromBoundaries (std::vector<std::int64_t> b)
{
    google::protobuf::RepeatedField<std::int64_t> field (b.begin(), b.end());
    Ids set;
    set.fromRepeatedField (field);
    return set;
}

std::vector<std::int64_t> wire (const Ids& set)
{
    google::protobuf::RepeatedField<std::int64_t> field;
    field.Add (99); // must be replaced, not appended to
    set.toRepeatedField (&field);
    return { field.begin(), field.end() };
}
} // namespace

TEST (SparseSet, AddAndRemoveKeepNormalForm)
{
    struct Case
    {
        const char* what;
        std::vector<std::int64_t> start;
        bool add;
        std::int64_t from, to;
        std::vector<std::int64_t> expected;
    };
    // Each row gives the start, the edit and the result. Removing 3 to 5 from 0 to 10 takes out 3
    // and 4 but keeps 5, which leaves 0, 3, 5, 10. An add whose end is not above its start changes
    // nothing.
    const Case cases[] = {
        { "hole in a run", { 0, 10 }, false, 3, 5, { 0, 3, 5, 10 } },
        { "overlapping add merges", { 0, 10 }, true, 5, 15, { 0, 15 } },
        { "touching add merges", { 0, 10 }, true, 10, 20, { 0, 20 } },
        { "touching add below merges", { 10, 20 }, true, 5, 10, { 5, 20 } },
        { "add bridging two runs", { 0, 5, 10, 15 }, true, 5, 10, { 0, 15 } },
        { "add inside a run", { 0, 10 }, true, 2, 4, { 0, 10 } },
        { "add in a gap", { 0, 5, 20, 25 }, true, 10, 12, { 0, 5, 10, 12, 20, 25 } },
        { "empty add", { 0, 10 }, true, 30, 30, { 0, 10 } },
        { "reversed add", { 0, 10 }, true, 30, 20, { 0, 10 } },
        { "remove the whole set", { 0, 10 }, false, 0, 10, {} },
        { "remove in a gap", { 0, 5, 20, 25 }, false, 8, 15, { 0, 5, 20, 25 } },
        { "remove at the end", { 0, 10 }, false, 10, 20, { 0, 10 } },
        { "remove before the start", { 10, 20 }, false, 0, 10, { 10, 20 } },
        { "remove across runs", { 0, 10, 20, 30 }, false, 5, 25, { 0, 5, 25, 30 } },
        { "remove the gap exactly", { 0, 10, 20, 30 }, false, 10, 20, { 0, 10, 20, 30 } },
        { "remove the tail of a run", { 0, 10 }, false, 5, 50, { 0, 5 } },
        { "remove the head of a run", { 0, 10 }, false, -5, 5, { 5, 10 } },
        { "remove a whole inner run", { 0, 5, 10, 15, 20, 25 }, false, 10, 15, { 0, 5, 20, 25 } },
    };
    for (const auto& c : cases)
    {
        Ids set = fromBoundaries (c.start);
        if (c.add)
            set.addRange (c.from, c.to);
        else
            set.removeRange (c.from, c.to);
        EXPECT_EQ (set.getBoundaries(), c.expected) << c.what;
    }
}

TEST (SparseSet, SingleValuesBecomeRuns)
{
    Ids set;
    // 10 makes a run of its own. 6, 5 and 7 then grow a second one below it, from 6, 7 to 5, 7 to
    // 5, 8; as 8 and 9 are missing, the two do not merge.
    for (std::int64_t v : { 10, 6, 5, 7 })
        set.addValue (v);
    EXPECT_EQ (wire (set), (std::vector<std::int64_t> { 5, 8, 10, 11 }));
    // The size counts values, not boundaries: three from 5 to 8 and one from 10 to 11.
    EXPECT_EQ (set.size(), 4u);
    EXPECT_EQ (set.getNumRanges(), 2u);
    EXPECT_EQ (set.getRangeStart (1), 10);
    EXPECT_EQ (set.getRangeEnd (1), 11);

    for (std::int64_t v : { 5, 6, 7, 10 })
        EXPECT_TRUE (set.contains (v)) << v;
    for (std::int64_t v : { 4, 8, 9, 11, -1 })
        EXPECT_FALSE (set.contains (v)) << v;

    // The end of a run is one above its last value, which the type cannot hold here, so adding the
    // largest value leaves the set as it was.
    set.addValue (std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ (set.size(), 4u);
}

TEST (SparseSet, ReadsTheWireFormByNormalising)
{
    struct Case
    {
        const char* what;
        std::vector<std::int64_t> field;
        std::vector<std::int64_t> expected;
    };
    // The field is read in pairs and need not be in normal form. In 7, 7, 9 the first pair is
    // empty and 9 has no partner, so nothing remains; 1, 4, 3, 6 overlap and become 1, 6.
    const Case cases[] = {
        { "normal form is kept", { 5, 8, 10, 11 }, { 5, 8, 10, 11 } },
        { "empty pair and unpaired value", { 7, 7, 9 }, {} },
        { "reversed pair", { 8, 5 }, {} },
        { "overlapping pairs merge", { 1, 4, 3, 6 }, { 1, 6 } },
        { "touching pairs merge", { 1, 4, 4, 6 }, { 1, 6 } },
        { "unsorted pairs", { 20, 25, 1, 3 }, { 1, 3, 20, 25 } },
        { "pair inside another", { 0, 100, 10, 20 }, { 0, 100 } },
        { "unpaired last value ignored", { 5, 8, 12 }, { 5, 8 } },
        { "empty field", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fromBoundaries (c.field).getBoundaries(), c.expected) << c.what;

    Ids reused = fromBoundaries ({ 1, 2 });
    google::protobuf::RepeatedField<std::int64_t> field;
    reused.fromRepeatedField (field);
    EXPECT_TRUE (reused.isEmpty()) << "reading clears the set first";
}

TEST (SparseSet, WireRoundTripIsIdentical)
{
    Ids set;
    set.addRange (-40, -30);
    set.addRange (100, 200);
    // This is the largest value the set can hold, as its run ends exactly at the maximum.
    set.addValue (std::numeric_limits<std::int64_t>::max() - 1);
    set.removeRange (150, 160);
    const Ids back = fromBoundaries (wire (set));
    EXPECT_EQ (back, set);
    EXPECT_EQ (wire (back), wire (set));
}

TEST (SparseSet, ExtremeBoundariesDoNotOverflow)
{
    Rows rows;
    const auto lowest = std::numeric_limits<std::int32_t>::min();
    // Starting at the lowest value catches code that computes one below a boundary, which would
    // overflow.
    rows.addRange (lowest, lowest + 10);
    rows.removeRange (lowest, lowest + 5);
    EXPECT_EQ (rows.getBoundaries(), (std::vector<std::int32_t> { lowest + 5, lowest + 10 }));

    Ids ids;
    ids.addRange (std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    // From the lowest value up to but not including the highest there are 2^64 - 1 values. The
    // signed type cannot hold that difference, and it just fits the unsigned size.
    EXPECT_EQ (ids.size(), std::numeric_limits<std::uint64_t>::max());
}

namespace
{
struct FakeRange
{
    int start, end;
    int getStart() const { return start; }
    int getEnd() const { return end; }
};

// Stands in for a list box's selection: unsorted ranges, one of them empty.
struct FakeSelection
{
    std::vector<FakeRange> ranges;
    int getNumRanges() const { return static_cast<int> (ranges.size()); }
    FakeRange getRange (int i) const { return ranges[static_cast<size_t> (i)]; }
};
} // namespace

TEST (SparseSet, AssignsFromAListSelection)
{
    Rows rows;
    rows.addRange (100, 200);
    // The old run from 100 to 200 is replaced. The empty range 3, 3 is dropped, 0 to 2 and 2 to 4
    // touch and become 0 to 4, and 10 to 12 sorts to the end.
    rows.assignFromRanges (FakeSelection { { { 10, 12 }, { 3, 3 }, { 0, 2 }, { 2, 4 } } });
    EXPECT_EQ (rows.getBoundaries(), (std::vector<std::int32_t> { 0, 4, 10, 12 }));

    google::protobuf::RepeatedField<std::int32_t> field;
    rows.toRepeatedField (&field);
    EXPECT_EQ (std::vector<std::int32_t> (field.begin(), field.end()), rows.getBoundaries());
}

TEST (SparseSet, AgreesWithAPlainSetUnderRandomEdits)
{
    // With a fixed seed the same library repeats the same edits, so a failing step can be reached
    // again.
    std::mt19937 random (12345);
    std::uniform_int_distribution<int> value (-5, 60);
    std::uniform_int_distribution<int> op (0, 2);
    Ids set;
    std::set<std::int64_t> model;

    for (int step = 0; step < 3000; ++step)
    {
        // The two values are not put in order. When the first is not below the second, the model's
        // loops do nothing, and the set must ignore the range as well.
        const std::int64_t a = value (random);
        const std::int64_t b = value (random);
        switch (op (random))
        {
            case 0:
                set.addRange (a, b);
                for (auto v = a; v < b; ++v)
                    model.insert (v);
                break;
            case 1:
                set.removeRange (a, b);
                for (auto v = a; v < b; ++v)
                    model.erase (v);
                break;
            default:
                set.addValue (a);
                model.insert (a);
        }

        // Checking membership alone would not notice an unmerged pair such as 0, 5, 5, 10, so the
        // form of the list is checked after each edit.
        const auto& bounds = set.getBoundaries();
        ASSERT_EQ (bounds.size() % 2, 0u) << "step " << step;
        for (size_t i = 1; i < bounds.size(); ++i)
            ASSERT_LT (bounds[i - 1], bounds[i]) << "step " << step;
        ASSERT_EQ (set.size(), model.size()) << "step " << step;
        // Edits use values from -5 to 60, so this looks one step beyond them on both sides.
        for (std::int64_t v = -6; v <= 61; ++v)
            ASSERT_EQ (set.contains (v), model.count (v) == 1) << "value " << v << " at step " << step;
    }
}
