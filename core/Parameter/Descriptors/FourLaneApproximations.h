#pragma once

#include <array>

namespace Corvane
{

/** Four float lanes: one per voice of a voice vector. */
using Float4 = std::array<float, 4>;

/** 2^x per lane; x is first clamped to -127..128 and the clamped value written back. */
Float4 fastExp2x4 (Float4& x) noexcept;
/** log2 x per lane (inputs below the smallest normal float count as it). */
Float4 fastLog2x4 (const Float4& x) noexcept;
/** ln x per lane. */
Float4 fastLnx4 (const Float4& x) noexcept;
/** sin (x * pi / 2) per lane; x counts quarter turns. */
Float4 fastSinQuarterTurns4 (const Float4& x) noexcept;
/** cos (x * pi / 2) per lane; x counts quarter turns. */
Float4 fastCosQuarterTurns4 (const Float4& x) noexcept;

} // namespace Corvane
