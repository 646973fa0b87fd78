#pragma once

#include <cstdint>

namespace Corvane
{
/** The three-band EQ's values for the kernel, written once per tick by the model side: a flag,
    the trim gain and the coefficients of the low shelf (b0 b1 c1), the high shelf (b0 b1 c1) and
    the peaking band (b0 b1 b2 c1 c2). */
struct ThreeBandEQAudioRateParams
{
    /** Not 0 while the EQ is on. */
    std::int32_t enabled = 0;
    /** The linear trim gain. */
    float trim = 1.0f;
    /** Low shelf b0, b1, c1. */
    float low[3] = { 1.0f, 0.0f, 0.0f };
    /** High shelf b0, b1, c1. */
    float high[3] = { 1.0f, 0.0f, 0.0f };
    /** Peaking band b0, b1, b2, c1, c2. */
    float peaking[5] = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
};
} // namespace Corvane
