/*
 * Turns a range into a few break points that approximate an exponential curve, adding them in
 * rising position from 0 to 1. The sign of the range picks one of three shapes: wholly
 * non-negative, spanning zero, or wholly negative.
 */
#include "Parameter/Descriptors/ExponentialTaperPoints.h"

#include "Parameter/PiecewiseLinearParameterControlTaper.h"

#include <cmath>

namespace Corvane
{

namespace
{
constexpr float quarters[] = { 0.25f, 0.5f, 0.75f };

// Rounds halves away from zero, so mirrored positive and negative points stay symmetric.
Value scaled (float shown, float scale)
{
    return Value::makeInt (static_cast<std::int32_t> (std::lroundf (shown * scale)));
}
} // namespace

void addExponentialTaperPoints (PiecewiseLinearParameterControlTaper& taper, std::int32_t lowest, std::int32_t highest,
                                float c, float d, float e, float scale)
{
    // The curve factor is always 1; it is kept in the formulas so they read as derived.
    const float f = 1.0f;
    taper.addBreakPoint (0.0f, Value::makeInt (lowest));

    if (c >= 0.0f)
    {
        const float g = f * std::log ((c + 1.0f) / e);
        const float h = std::log ((d + 1.0f) / e);
        const float span = h * f - g;
        // Works out as (c + 1) * ((d + 1) / (c + 1))^k - 1. With c = 0, d = 15 and scale 10 the
        // quarters show 1, 3 and 7 and are stored as 10, 30 and 70.
        for (auto k : quarters)
            taper.addBreakPoint (k, scaled (e * std::exp ((span * k + g) / f) - 1.0f, scale));
    }
    else if (d >= 0.0f)
    {
        // Equals -c / (d - c), the place zero has on a linear scale: -10..30 gives 0.25.
        const float t = 0.5f - (c + d) * 0.5f / (d - c);
        const float g0 = f * std::log ((1.0f - c) / e);
        const float m = -g0 - f * std::log (e);
        for (auto k : quarters)
            taper.addBreakPoint (t * k, scaled (-(e * std::exp ((m * k + g0) / f) - 1.0f), scale));

        taper.addBreakPoint (t, Value::makeInt (0));

        const float eLog = f * std::log (e);
        const float g = f * std::log ((d + 1.0f) / e) + eLog;
        for (auto k : quarters)
            taper.addBreakPoint (t + (1.0f - t) * k, scaled (e * std::exp ((g * k - eLog) / f) - 1.0f, scale));
    }
    else
    {
        const float g0 = f * std::log ((1.0f - c) / e);
        const float m = f * std::log ((1.0f - d) / e) - g0;
        for (auto k : quarters)
            taper.addBreakPoint (k, scaled (-(e * std::exp ((m * k + g0) / f) - 1.0f), scale));
    }

    taper.addBreakPoint (1.0f, Value::makeInt (highest));
}

} // namespace Corvane
