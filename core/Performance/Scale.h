#pragma once

#include <array>
#include <optional>

namespace Corvane
{
/** One scale of the sound library: a pitch offset in semitones for every key relative to a base
    key. A scale of no known kind has no implementation and gives every key the offset 0.

    Stand-in: a repeating octave of twelve offsets only; the scale-library issue completes it
    as the stored database object with its three kinds. */
class Scale
{
public:
    /** A scale without implementation. */
    Scale() = default;

    /** Makes the scale a repeating octave with these offsets, from the base key upward. */
    void setOctaveOffsets (const std::array<float, 12>& offsets) noexcept { octave = offsets; }

    /** True once the scale has offsets of a known kind. */
    bool hasImplementation() const noexcept { return octave.has_value(); }

    /** The offset of `key` when the scale starts at `baseKey`; 0 without implementation. */
    float getPitchOffset (int key, int baseKey) const noexcept;

private:
    std::optional<std::array<float, 12>> octave;
};
} // namespace Corvane
