#include "Catalogue/Tables/ShapeTables.h"

#include "Catalogue/Tables/FixedShapeCurves.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
// Single-precision steps; the products are rounded to float, which gives exactly 1.0 where the
// curves reach their extremes.
constexpr float triangleStep = 0.0055555557f; // nearest to 1/180
constexpr float sawStep = 0.0027855153f;      // nearest to 1/359, so that point 359 is 1
constexpr float sineStep = 0.017453294f;      // one ulp above the float nearest to pi/180

static_assert (FixedShapeCurves::firstShape == ShapeTables::expDown);
static_assert (FixedShapeCurves::firstShape + FixedShapeCurves::count == ShapeTables::allOff);
static_assert (FixedShapeCurves::pointCount == ShapeTables::numPoints);
} // namespace

ShapeTables::ShapeTables() noexcept
{
    for (int p = 0; p < numPoints; ++p)
    {
        const auto point = static_cast<float> (p);

        tables[allOn][p] = 1.0f;
        tables[triangle][p] = (p < 180 ? point : static_cast<float> (360 - p)) * triangleStep;
        tables[sine][p] = std::sin (point * sineStep);
        tables[sawDown][p] = static_cast<float> (359 - p) * sawStep;
        tables[sawUp][p] = point * sawStep;
        tables[allOff][p] = 0.0f;
    }

    for (int i = 0; i < FixedShapeCurves::count; ++i)
        std::copy_n (FixedShapeCurves::values[i], numPoints, tables[FixedShapeCurves::firstShape + i]);
}
} // namespace Corvane
