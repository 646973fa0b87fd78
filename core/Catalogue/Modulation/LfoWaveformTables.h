#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{

/** The one-cycle tables that LFO waveforms read with linear interpolation: 128 samples and two
    guard entries past the end, so an interpolation at the last sample stays inside. Built once,
    on first use (the catalogue builds them with the LFO descriptors), read-only afterwards. */
class LfoWaveformTables
{
public:
    /** 128 samples of one cycle plus two guard entries. */
    using Table = std::array<float, 130>;

    /** sin(2 pi k / 128); guards repeat entries 0 and 1. */
    static const Table& sine();
    /** A plucked, unipolar hump (0 at both ends, about 0.988 at entry 85); guards repeat entries 0 and 1. */
    static const Table& guitar();
    /** -1 rising slowly, then fast to +1 along 2 (k / 127)^2 - 1; both guards +1. */
    static const Table& exponentialSawUp();
    /** The saw-up table reversed; both guards -1. */
    static const Table& exponentialSawDown();
    /** The even samples of the saw-up table rising, then its odd ones falling; guards repeat entries 0 and 1. */
    static const Table& exponentialTriangle();
    /** The cycle-rate factors of the random-time waveforms, 8192 = x1: 8192 x 2^((i - 64) / 32) rounded down,
        from 2048 (x0.25) to 32065 (x3.914). */
    static const std::array<std::uint16_t, 128>& randomTimeFactors();
};

} // namespace Corvane
