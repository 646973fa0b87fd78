#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace Corvane
{
/** The keys a MIDI stream holds, in the order of their note-on, duplicates allowed, in room for
    16 kept inside the owner: every MIDI message of a channel state reads them, and keeping them
    inline spares that read a trip to the heap. A key added to a full list pushes the oldest out. */
class HeldKeys
{
public:
    /** A key number. */
    using value_type = std::uint8_t;
    /** Read and write access. */
    using iterator = std::uint8_t*;
    /** Read access. */
    using const_iterator = const std::uint8_t*;

    /** The most keys held. */
    static constexpr std::size_t maxKeys = 16;

    /** The number of keys. */
    std::size_t size() const noexcept { return count; }
    /** True when no key is held. */
    bool empty() const noexcept { return count == 0; }
    /** The room: always `maxKeys`. */
    static constexpr std::size_t capacity() noexcept { return maxKeys; }
    /** The keys, oldest first. */
    const std::uint8_t* data() const noexcept { return keys.data(); }
    /** The oldest key. */
    const_iterator begin() const noexcept { return keys.data(); }
    /** Past the newest key. */
    const_iterator end() const noexcept { return keys.data() + count; }
    /** The oldest key. */
    iterator begin() noexcept { return keys.data(); }
    /** Past the newest key. */
    iterator end() noexcept { return keys.data() + count; }
    /** The newest key first. */
    std::reverse_iterator<const_iterator> rbegin() const noexcept { return std::reverse_iterator<const_iterator> (end()); }
    /** Past the oldest key. */
    std::reverse_iterator<const_iterator> rend() const noexcept { return std::reverse_iterator<const_iterator> (begin()); }
    /** The key at `index` (0 the oldest). */
    std::uint8_t operator[] (std::size_t index) const noexcept { return keys[index]; }
    /** The oldest key; only while not empty. */
    std::uint8_t front() const noexcept { return keys[0]; }
    /** The newest key; only while not empty. */
    std::uint8_t back() const noexcept { return keys[count - 1]; }

    /** Adds `key` as the newest; a full list first lets go of its oldest key. */
    void push_back (std::uint8_t key) noexcept
    {
        if (count == maxKeys)
            removeAt (0);
        keys[count++] = key;
    }
    /** Removes the oldest occurrence of `key`; false when it is not held. */
    bool removeFirst (std::uint8_t key) noexcept
    {
        for (std::size_t i = 0; i < count; ++i)
            if (keys[i] == key)
            {
                removeAt (i);
                return true;
            }
        return false;
    }
    /** Lets go of every key. */
    void clear() noexcept { count = 0; }

    /** The keys as a growable array, oldest first. */
    operator std::vector<std::uint8_t>() const { return std::vector<std::uint8_t> (begin(), end()); }
    /** True when both hold the same keys in the same order. */
    friend bool operator== (const HeldKeys& a, const std::vector<std::uint8_t>& b) noexcept
    {
        return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
    }
    /** True when both hold the same keys in the same order. */
    friend bool operator== (const HeldKeys& a, const HeldKeys& b) noexcept
    {
        return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
    }

private:
    void removeAt (std::size_t index) noexcept
    {
        for (auto i = index + 1; i < count; ++i)
            keys[i - 1] = keys[i];
        --count;
    }

    std::array<std::uint8_t, maxKeys> keys {};
    std::uint8_t count = 0;
};
} // namespace Corvane
