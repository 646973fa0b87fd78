#pragma once

#include <cstdint>
#include <vector>

namespace Corvane
{
class Track;

/** The notes a performance sent on, sorted by received key (a new entry after those of the same
    key) and searched by bisection, so that each note-off reaches exactly the tracks its note-on
    reached with the same transposition. The storage is made on another thread and swapped in;
    the list never grows past it, so the engine thread never allocates for it. */
class HeldNoteList
{
public:
    /** One note sent on. */
    struct HeldNote
    {
        std::int32_t key = 0;         ///< the received key, before transposition
        std::int64_t sourceId = 0;    ///< the sender
        std::int32_t channel = 0;     ///< the received channel, 0 to 15
        Track* target = nullptr;      ///< the track it went to; null: the arpeggiator
        std::int32_t outChannel = 0;  ///< the channel the track received it on
        std::int32_t transpose = 0;   ///< semitones added on the way
    };

    /** Storage for the list: empty, with room for `capacity` entries. */
    static std::vector<HeldNote> makeStorage (std::size_t capacity);
    /** Exchanges the storage with `storage` (no allocation); the list's entries go with it. */
    void swapStorage (std::vector<HeldNote>& storage) noexcept { entries.swap (storage); }

    /** Inserts after the entries of the same key; false (nothing added) when the list is full. */
    bool add (const HeldNote& note) noexcept;
    /** True when no further entry fits. */
    bool isFull() const noexcept { return entries.size() >= entries.capacity(); }
    /** The index of the first entry of `key` (or where it would go). */
    std::size_t findFirst (std::int32_t key) const noexcept;
    /** Removes the entry at `index`. */
    void removeAt (std::size_t index) noexcept;
    /** Removes the entries in [from, to) that `take` answers true for, moving the rest once. */
    template <typename Take>
    void removeInRange (std::size_t from, std::size_t to, Take&& take) noexcept
    {
        auto kept = from;
        for (auto i = from; i < to; ++i)
            if (! take (entries[i]))
                entries[kept++] = entries[i];
        entries.erase (entries.begin() + static_cast<std::ptrdiff_t> (kept), entries.begin() + static_cast<std::ptrdiff_t> (to));
    }
    /** Removes every entry for which `predicate` holds. */
    template <typename Predicate>
    void removeIf (Predicate&& predicate) noexcept
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (! predicate (entries[i]))
                entries[kept++] = entries[i];
        entries.resize (kept);
    }
    /** True when an entry has `track` as target. */
    bool holds (const Track* track) const noexcept;
    /** Removes every entry. */
    void clear() noexcept { entries.clear(); }

    /** The number of entries. */
    std::size_t size() const noexcept { return entries.size(); }
    /** The entry at `index`. */
    const HeldNote& operator[] (std::size_t index) const noexcept { return entries[index]; }
    /** The room reserved. */
    std::size_t capacity() const noexcept { return entries.capacity(); }

private:
    std::vector<HeldNote> entries;
};
} // namespace Corvane
