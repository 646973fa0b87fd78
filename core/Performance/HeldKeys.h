#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
        // Every channel state of every track a note-off reaches looks here: eight keys a word.
        for (std::size_t first = 0; first < count; first += 8)
        {
            std::uint64_t word;
            std::memcpy (&word, keys.data() + first, sizeof (word));
            const auto found = matchingBytes (word, key) & heldBytes (count - first);
            if (found != 0)
            {
                removeAt (first + firstByteOf (found));
                return true;
            }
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
    static constexpr std::uint64_t lowBits = 0x7F7F7F7F7F7F7F7Full;

    /** The top bit of every byte of `word` that equals `key`, none other. */
    static std::uint64_t matchingBytes (std::uint64_t word, std::uint8_t key) noexcept
    {
        const auto x = word ^ (0x0101010101010101ull * key);
        return ~(((x & lowBits) + lowBits) | x | lowBits);
    }
    /** The bytes of a word that hold the first `held` keys (all when 8 or more). */
    static std::uint64_t heldBytes (std::size_t held) noexcept
    {
        if (held >= 8)
            return ~std::uint64_t { 0 };
        const auto bits = static_cast<int> (held * 8);
        if constexpr (std::endian::native == std::endian::little)
            return (std::uint64_t { 1 } << bits) - 1;
        else
            return ~(~std::uint64_t { 0 } >> bits);
    }
    /** The index of the first key marked in `found`, not 0. */
    static std::size_t firstByteOf (std::uint64_t found) noexcept
    {
        if constexpr (std::endian::native == std::endian::little)
            return static_cast<std::size_t> (std::countr_zero (found) / 8);
        else
            return static_cast<std::size_t> (std::countl_zero (found) / 8);
    }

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
