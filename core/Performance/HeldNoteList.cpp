#include "Performance/HeldNoteList.h"

#include <algorithm>

namespace Corvane
{
std::vector<HeldNoteList::HeldNote> HeldNoteList::makeStorage (std::size_t capacity)
{
    std::vector<HeldNote> storage;
    storage.reserve (capacity);
    return storage;
}

bool HeldNoteList::add (const HeldNote& note) noexcept
{
    if (isFull())
        return false;
    // A key at or above every held one goes to the end without a search: once the first track a
    // note-on reaches has put its entry there, the other tracks' entries of that note follow it.
    if (entries.empty() || entries.back().key <= note.key)
    {
        entries.push_back (note); // within the capacity: no allocation
        return true;
    }
    const auto after = std::upper_bound (entries.begin(), entries.end(), note.key,
                                         [] (std::int32_t key, const HeldNote& entry) { return key < entry.key; });
    entries.insert (after, note); // within the capacity: no allocation
    return true;
}

std::size_t HeldNoteList::findFirst (std::int32_t key) const noexcept
{
    const auto first = std::lower_bound (entries.begin(), entries.end(), key,
                                         [] (const HeldNote& entry, std::int32_t wanted) { return entry.key < wanted; });
    return static_cast<std::size_t> (first - entries.begin());
}

void HeldNoteList::removeAt (std::size_t index) noexcept { entries.erase (entries.begin() + static_cast<std::ptrdiff_t> (index)); }

bool HeldNoteList::holds (const Track* track) const noexcept
{
    return std::any_of (entries.begin(), entries.end(), [track] (const HeldNote& entry) { return entry.target == track; });
}
} // namespace Corvane
