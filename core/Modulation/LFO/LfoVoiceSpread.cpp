#include "Modulation/LFO/LfoVoiceSpread.h"

#include <cmath>

namespace Corvane
{
const std::array<std::uint8_t, 256>& LfoVoiceSpread::permutation()
{
    static const auto table = []
    {
        std::array<std::uint8_t, 256> p {};
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = static_cast<std::uint8_t> (i);
        // A fixed shuffle: the same table in every run.
        std::uint32_t s = 0x2545f491u;
        for (std::size_t i = p.size() - 1; i > 0; --i)
        {
            s = s * 196314165u + 907633515u;
            const auto j = static_cast<std::size_t> ((static_cast<std::uint64_t> (s) * (i + 1)) >> 32);
            std::swap (p[i], p[j]);
        }
        return p;
    }();
    return table;
}

const std::array<float, 256>& LfoVoiceSpread::values()
{
    static const auto table = []
    {
        // Evenly spread over -0.606..0.606 (root mean square 0.35), in the order of the permutation.
        std::array<float, 256> v {};
        const auto& p = permutation();
        for (std::size_t i = 0; i < v.size(); ++i)
            v[p[i]] = static_cast<float> ((static_cast<double> (i) + 0.5) / 256.0 * 2.0 - 1.0) * 0.606f;
        return v;
    }();
    return table;
}
} // namespace Corvane
