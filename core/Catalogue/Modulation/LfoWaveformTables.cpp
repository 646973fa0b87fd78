/*
 * Computes or copies the LFO tables and hands out references to function-local statics. Each
 * accessor runs its maker on the first call, which C++ makes safe across threads, and later calls
 * return the same table. The saw-down and triangle makers read the saw-up table through its
 * accessor, so it is built on demand whichever is asked for first. The saw-up maker must not call
 * back into them, as re-entering a static's initialisation is undefined.
 */
#include "Catalogue/Modulation/LfoWaveformTables.h"

#include <cmath>

namespace Corvane
{

namespace
{
using Table = LfoWaveformTables::Table;

// Must run after the 128 samples are filled. The guards let interpolation from entry 127 run on
// into the start of the next cycle.
void repeatFirstTwo (Table& t)
{
    t[128] = t[0];
    t[129] = t[1];
}

Table makeSine()
{
    Table t {};
    // The first quarter is computed; the rest of the cycle mirrors and negates it.
    for (int k = 0; k <= 32; ++k)
        t[static_cast<std::size_t> (k)] = static_cast<float> (std::sin (3.14159265358979323846 * k / 64.0));
    // The loop above includes entry 32, the peak, because both mirrored quarters read it. With j =
    // 16, entry 16 (about 0.707) is copied to 48 and negated into 80 and 112.
    for (int j = 0; j < 32; ++j)
    {
        t[static_cast<std::size_t> (32 + j)] = t[static_cast<std::size_t> (32 - j)];
        t[static_cast<std::size_t> (64 + j)] = -t[static_cast<std::size_t> (j)];
        t[static_cast<std::size_t> (96 + j)] = -t[static_cast<std::size_t> (32 - j)];
    }
    repeatFirstTwo (t);
    return t;
}

Table makeGuitar()
{
    static constexpr float samples[128] = {
        0.00000f, 0.00000f, 0.00000f, 0.00000f, 0.00000f, 0.00000f, 0.00000f, 0.00000f,
        0.00000f, 0.00000f, 0.00000f, 0.00000f, 0.00000f, 0.00000f, 0.00021f, 0.00110f,
        0.00460f, 0.00805f, 0.01099f, 0.01704f, 0.02393f, 0.03224f, 0.04312f, 0.05464f,
        0.06691f, 0.08089f, 0.09577f, 0.11009f, 0.12586f, 0.14298f, 0.15832f, 0.17236f,
        0.18839f, 0.20543f, 0.22234f, 0.24049f, 0.25682f, 0.27083f, 0.28529f, 0.29925f,
        0.31113f, 0.32393f, 0.34036f, 0.35750f, 0.37599f, 0.39734f, 0.41641f, 0.43241f,
        0.44963f, 0.46745f, 0.48671f, 0.50662f, 0.52340f, 0.54075f, 0.55919f, 0.57909f,
        0.60183f, 0.62353f, 0.64472f, 0.66626f, 0.68710f, 0.70856f, 0.73032f, 0.75306f,
        0.77713f, 0.79991f, 0.82237f, 0.84372f, 0.86236f, 0.88173f, 0.90052f, 0.91700f,
        0.93320f, 0.94651f, 0.95670f, 0.96655f, 0.97507f, 0.98090f, 0.98423f, 0.98606f,
        0.98713f, 0.98773f, 0.98816f, 0.98835f, 0.98835f, 0.98845f, 0.98824f, 0.98723f,
        0.98416f, 0.97653f, 0.96156f, 0.93881f, 0.91448f, 0.89074f, 0.86333f, 0.82810f,
        0.78570f, 0.74668f, 0.70539f, 0.65256f, 0.59764f, 0.54257f, 0.48959f, 0.44143f,
        0.39594f, 0.35049f, 0.30686f, 0.27121f, 0.23661f, 0.20194f, 0.16835f, 0.13554f,
        0.10961f, 0.08788f, 0.06872f, 0.05328f, 0.04018f, 0.02859f, 0.01973f, 0.01393f,
        0.00809f, 0.00417f, 0.00232f, 0.00024f, 0.00000f, 0.00000f, 0.00000f, 0.00000f,
    };
    Table t {};
    for (std::size_t k = 0; k < 128; ++k)
        t[k] = samples[k];
    repeatFirstTwo (t);
    return t;
}

Table makeSawUp()
{
    Table t {};
    for (int k = 0; k < 128; ++k)
    {
        // Dividing by 127 rather than 128 makes the last sample exactly +1; entry 64 is about
        // -0.492.
        const double x = k / 127.0;
        t[static_cast<std::size_t> (k)] = static_cast<float> (2.0 * x * x - 1.0);
    }
    // The guards hold the end value instead of wrapping to -1, so interpolation past the last
    // sample does not slide down across the saw's jump.
    t[128] = 1.0f;
    t[129] = 1.0f;
    return t;
}

Table makeSawDown()
{
    const auto& up = LfoWaveformTables::exponentialSawUp();
    Table t {};
    for (std::size_t k = 0; k < 128; ++k)
        t[k] = up[127 - k];
    // Entry 127 is the lowest value, and holding it keeps the jump back to +1 out of the
    // interpolation.
    t[128] = t[127];
    t[129] = t[127];
    return t;
}

Table makeTriangle()
{
    const auto& up = LfoWaveformTables::exponentialSawUp();
    Table t {};
    for (std::size_t j = 0; j < 64; ++j)
    {
        // The rise ends at up[126] in entry 63, the fall starts at the +1 peak in entry 64 and
        // ends at up[1], just above the -1 that the guard repeats.
        t[j] = up[2 * j];
        t[64 + j] = up[127 - 2 * j];
    }
    repeatFirstTwo (t);
    return t;
}
} // namespace

const Table& LfoWaveformTables::sine()
{
    static const Table table = makeSine();
    return table;
}

const Table& LfoWaveformTables::guitar()
{
    static const Table table = makeGuitar();
    return table;
}

const Table& LfoWaveformTables::exponentialSawUp()
{
    static const Table table = makeSawUp();
    return table;
}

const Table& LfoWaveformTables::exponentialSawDown()
{
    static const Table table = makeSawDown();
    return table;
}

const Table& LfoWaveformTables::exponentialTriangle()
{
    static const Table table = makeTriangle();
    return table;
}

const std::array<std::uint16_t, 128>& LfoWaveformTables::randomTimeFactors()
{
    static const auto table = []
    {
        std::array<std::uint16_t, 128> t {};
        // The small offset stops a result a hair below a whole number from being floored one too
        // low. Entry 64 gives 8192 and entry 96 gives 16384; the largest fits 16 bits.
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<std::uint16_t> (std::floor (8192.0 * std::exp2 ((static_cast<double> (i) - 64.0) / 32.0) + 1e-6));
        return t;
    }();
    return table;
}

} // namespace Corvane
