#pragma once

#include <array>

namespace Corvane
{
/** The 11 segment curves of the envelopes: row n holds S_n(c / 1024) for c = 0 .. 1024 and a
    repeated 1.0, with S_n(x) = (1 - B^-x) / (1 - 1/B), B = 1.5 for n = 0 and 2^n above. */
class EGCurveTable
{
public:
    /** Entries per row. */
    static constexpr std::size_t rowSize = 1026;
    /** One curve. */
    using Row = std::array<float, rowSize>;

    /** The 11 rows (built on first use). */
    static const std::array<Row, 11>& rows();
};
} // namespace Corvane
