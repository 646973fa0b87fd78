/*
 * Computes the envelope curves once, on first use, and returns the same read-only table
 * afterwards.
 */
#include "Catalogue/Modulation/EGCurveTable.h"

#include <cmath>
#include <memory>

namespace Corvane
{
const std::array<EGCurveTable::Row, 11>& EGCurveTable::rows()
{
    static const auto table = []
    {
        auto t = std::make_unique<std::array<Row, 11>>();
        for (std::size_t n = 0; n < 11; ++n)
        {
            // Row 0 needs its own base: 2^0 is 1, which would make the divisor 1 - 1/b zero.
            const double b = n == 0 ? 1.5 : std::exp2 (static_cast<double> (n));
            auto& row = (*t)[n];
            for (std::size_t c = 0; c <= 1024; ++c)
                row[c] = static_cast<float> ((1.0 - std::pow (b, -static_cast<double> (c) / 1024.0)) / (1.0 - 1.0 / b));
            row[1025] = 1.0f;
        }
        return t;
    }();
    return *table;
}
} // namespace Corvane
