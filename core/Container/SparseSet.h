#pragma once

#include <google/protobuf/repeated_field.h>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace Corvane
{
/** A set of ids or row indices kept as sorted half-open runs [start, end), stored as one vector
    of run boundaries: start, end, start, end ... The boundaries are strictly ascending and even
    in number, so runs are non-empty, disjoint and never touch.

    The boundary vector is also the wire form of such sets: a repeated integer field holding the
    boundaries in order (the ids 5, 6, 7 and 10 travel as 5, 8, 10, 11). */
template <typename Index>
class SparseSet
{
    static_assert (std::is_same_v<Index, std::int64_t> || std::is_same_v<Index, std::int32_t>,
                   "sets exist over 64-bit ids and 32-bit row indices");

public:
    /** The boundary vector: run i is [boundaries[2i], boundaries[2i + 1]). */
    using Boundaries = std::vector<Index>;

    /** Adds every value of [start, end); nothing when end <= start. */
    void addRange (Index start, Index end)
    {
        if (end <= start)
            return;
        removeRange (start, end);
        insertBoundary (start);
        insertBoundary (end);
        simplify();
    }

    /** Adds the single value v; the largest value of the type has no exclusive end and is never added. */
    void addValue (Index v)
    {
        if (v != std::numeric_limits<Index>::max())
            addRange (v, static_cast<Index> (v + 1));
    }

    /** Same as addValue, under the name some callers use. */
    void addIndex (Index v) { addValue (v); }

    /** Removes every value of [start, end); nothing when end <= start. */
    void removeRange (Index start, Index end)
    {
        if (end <= start || boundaries.empty() || start >= boundaries.back() || boundaries.front() >= end)
            return;

        const bool cutBefore = start > std::numeric_limits<Index>::min() && contains (static_cast<Index> (start - 1));
        const Index last = std::min (end, boundaries.back());
        const bool cutAfter = contains (last);

        const auto first = std::lower_bound (boundaries.begin(), boundaries.end(), start);
        const auto past = std::upper_bound (first, boundaries.end(), last);
        boundaries.erase (first, past);

        if (cutBefore)
            insertBoundary (start);
        if (cutAfter)
            insertBoundary (last);
        simplify();
    }

    /** True when v lies inside one of the runs. */
    bool contains (Index v) const
    {
        const auto pos = std::upper_bound (boundaries.begin(), boundaries.end(), v) - boundaries.begin();
        return pos < static_cast<std::ptrdiff_t> (boundaries.size()) && (pos % 2) == 1;
    }

    /** Inserts one boundary at its sorted place, after any equal ones; a step of the operations above. */
    void insertBoundary (Index b)
    {
        boundaries.insert (std::lower_bound (boundaries.begin(), boundaries.end(), b), b);
    }

    /** Drops equal neighbouring boundaries in pairs, which merges touching runs and removes empty ones. */
    void simplify()
    {
        Boundaries kept;
        kept.reserve (boundaries.size());
        for (const Index b : boundaries)
        {
            if (! kept.empty() && kept.back() == b)
                kept.pop_back();
            else
                kept.push_back (b);
        }
        boundaries = std::move (kept);
    }

    /** Empties the set. */
    void clear() noexcept { boundaries.clear(); }

    /** True when the set holds no value. */
    bool isEmpty() const noexcept { return boundaries.empty(); }

    /** The number of values in the set (the sum of end - start over the runs). */
    std::uint64_t size() const noexcept
    {
        std::uint64_t total = 0;
        for (std::size_t i = 0; i + 1 < boundaries.size(); i += 2)
            total += static_cast<std::uint64_t> (boundaries[i + 1]) - static_cast<std::uint64_t> (boundaries[i]);
        return total;
    }

    /** The number of runs. */
    std::size_t getNumRanges() const noexcept { return boundaries.size() / 2; }

    /** The first value of run i. */
    Index getRangeStart (std::size_t i) const { return boundaries[2 * i]; }

    /** One past the last value of run i. */
    Index getRangeEnd (std::size_t i) const { return boundaries[2 * i + 1]; }

    /** The boundary vector, in normal form. */
    const Boundaries& getBoundaries() const noexcept { return boundaries; }

    /** Replaces the set by the non-empty ranges of a list-box selection. The argument is any range
        set offering getNumRanges() and getRange (i) with getStart() and getEnd(). */
    template <typename RangeSet>
        requires std::same_as<Index, std::int32_t>
    void assignFromRanges (const RangeSet& ranges)
    {
        clear();
        for (int i = 0; i < ranges.getNumRanges(); ++i)
        {
            const auto range = ranges.getRange (i);
            addRange (static_cast<Index> (range.getStart()), static_cast<Index> (range.getEnd()));
        }
    }

    /** Reads the wire form. The values are taken in pairs; a pair whose end is not above its
        start is skipped and an unpaired last value is ignored, so a list from a peer that is
        unsorted, overlapping or touching still yields the union of its pairs in normal form. */
    void fromRepeatedField (const google::protobuf::RepeatedField<Index>& field)
    {
        const int count = field.size() - field.size() % 2;
        boundaries.clear();

        bool normal = true;
        for (int i = 1; i < count && normal; ++i)
            normal = field.Get (i - 1) < field.Get (i);
        if (normal)
        {
            boundaries.assign (field.begin(), field.begin() + count);
            return;
        }

        std::vector<std::pair<Index, Index>> runs;
        runs.reserve (static_cast<std::size_t> (count / 2));
        for (int i = 0; i < count; i += 2)
            if (field.Get (i) < field.Get (i + 1))
                runs.emplace_back (field.Get (i), field.Get (i + 1));
        std::sort (runs.begin(), runs.end());

        for (const auto& [start, end] : runs)
        {
            if (! boundaries.empty() && start <= boundaries.back())
                boundaries.back() = std::max (boundaries.back(), end);
            else
            {
                boundaries.push_back (start);
                boundaries.push_back (end);
            }
        }
    }

    /** Writes the wire form: the field is replaced by the boundaries, run by run. */
    void toRepeatedField (google::protobuf::RepeatedField<Index>* field) const
    {
        field->Clear();
        field->Reserve (static_cast<int> (boundaries.size()));
        for (const Index b : boundaries)
            field->Add (b);
    }

    /** Sets are equal when their boundaries are. */
    friend bool operator== (const SparseSet&, const SparseSet&) = default;

private:
    Boundaries boundaries;
};

extern template class SparseSet<std::int64_t>;
extern template class SparseSet<std::int32_t>;
} // namespace Corvane
