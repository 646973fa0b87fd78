#include "Performance/Scale.h"

#include <cstdint>

namespace Corvane
{
float Scale::getPitchOffset (int key, int baseKey) const noexcept
{
    if (! octave)
        return 0.0f;

    const auto step = (static_cast<std::uint8_t> (key) - static_cast<std::uint8_t> (baseKey) + 12) % 12;
    return (*octave)[static_cast<std::size_t> (step)];
}
} // namespace Corvane
