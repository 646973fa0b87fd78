#pragma once

#include <cstdint>

namespace Corvane
{
class PiecewiseLinearParameterControlTaper;

/** Fills a taper whose shown value plus one grows exponentially with the control position, from
    `low` to `high` (shown units; the ints are `scale` times them). A range that spans zero gets
    a point at zero and grows away from it on both sides, so the control is fine near zero.
    `offset` is the curve's base; with the curve factor 1 it cancels out of every point. */
void addExponentialTaperPoints (PiecewiseLinearParameterControlTaper& taper, std::int32_t lowest, std::int32_t highest,
                                float low, float high, float offset, float scale);

} // namespace Corvane
