/*
 * Turns int32 samples into 8-bit logarithmic codes of a prediction residual, and back. A decoding
 * step predicts a value from the two before it, adds the expanded code and keeps the result for
 * the following steps, so frames must be processed in order. decodeBlock holds the past values in
 * a three-slot ring, while decodeCodes holds them in two variables that the caller carries from
 * call to call. encodeChannel fits the coefficients with fitPredictor, then repeats encodeBlock at
 * a lower level while something exceeds full scale. Both encoders rebuild the decoded value as
 * they go, so they predict from quantised values and not from their input.
 */
#include "SampleBank/SampleCodec.h"

#include "SampleBank/FixedPointKernels.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace Corvane
{
namespace
{
// Together the two constants map full scale onto full scale: for x = 2147483647 the scaled
// magnitude is about 255, and ln 256 (about 5.545) times compressGain is about 2147483647 again.
constexpr double compressScale = 1.1874362831876782e-07;
constexpr double compressGain = 387270500.98963064;
constexpr std::int32_t maxQ31 = 2147483647;

constexpr std::int16_t positiveCodes[128] = {
    0,     6,     12,    18,    25,    32,    39,    46,    54,    62,    70,    79,    88,    98,    108,   118,
    129,   140,   152,   165,   178,   191,   205,   220,   235,   252,   268,   286,   304,   323,   343,   364,
    386,   409,   433,   457,   483,   510,   539,   568,   599,   631,   665,   700,   736,   775,   815,   856,
    900,   946,   993,   1043,  1095,  1149,  1205,  1264,  1326,  1390,  1457,  1528,  1601,  1678,  1757,  1841,
    1928,  2019,  2114,  2214,  2317,  2425,  2539,  2657,  2780,  2909,  3043,  3183,  3330,  3483,  3643,  3810,
    3984,  4166,  4357,  4555,  4762,  4979,  5205,  5441,  5688,  5945,  6214,  6495,  6788,  7094,  7414,  7748,
    8097,  8461,  8841,  9238,  9653,  10086, 10538, 11011, 11504, 12019, 12557, 13118, 13705, 14317, 14957, 15625,
    16322, 17051, 17811, 18605, 19435, 20301, 21205, 22150, 23136, 24166, 25242, 26365, 27538, 28763, 30042, 31378
};

std::array<std::int16_t, 256> makeExpansionTable()
{
    std::array<std::int16_t, 256> table {};
    for (int k = 0; k < 128; ++k)
        table[std::size_t (k)] = positiveCodes[k];
    // Codes are looked up as unsigned bytes, so code -k lives at 256 - k: code -1 reads entry 255
    // and gives -6. The loop starts at 1 because k = 0 would index 256, past the end. Entry 128
    // (code -128) has no positive partner and is set separately.
    for (int k = 1; k < 128; ++k)
        table[std::size_t (256 - k)] = std::int16_t (-positiveCodes[k]);
    table[128] = -32763;
    return table;
}

const std::array<std::int16_t, 256> expansionTable = makeExpansionTable();

// Ring slot of the value `back` frames before `frame`. Frame 0 writes slot 2, frame 1 slot 1,
// frame 2 slot 0, then slot 2 again. At frame 1, back = 1 gives (2 + 1 - 1) % 3 = 2, the slot
// frame 0 wrote. Frames must not be negative, or the index could leave the ring.
inline std::int32_t slotOf (std::int64_t frame, std::int32_t back) noexcept
{
    return std::int32_t ((2 + back - frame % 3) % 3);
}

inline std::int32_t clampQ31 (std::int64_t x) noexcept { return FixedPointKernels::saturate32 (x); }
} // namespace

const std::array<std::int16_t, 256>& SampleCodec::getExpansionTable() noexcept { return expansionTable; }

// Works on the magnitude in double, so the most negative int32 can be negated without overflow,
// and puts the sign back after truncating toward zero. The result spans the int32 range; the
// encoders take its top byte as the code.
std::int32_t SampleCodec::muLawCompress (std::int32_t x, std::int32_t mode) noexcept
{
    if (mode != 0)
        return 0;
    const double magnitude = std::fabs (double (x));
    const double y = std::trunc (std::log (magnitude * compressScale + 1.0) * compressGain);
    return std::int32_t (x < 0 ? -y : y);
}

// Only the top byte of x counts, so callers place the code in bits 24 to 31. Code 1 arrives as
// 0x01000000, reads entry 1 (6) and gives 6 x 65536 = 393216. Table entries fit 16 bits, so the
// product fits int32.
std::int32_t SampleCodec::muLawExpand (std::int32_t x, std::int32_t mode) noexcept
{
    if (mode != 1)
        return 0;
    return std::int32_t (expansionTable[std::size_t ((x >> 24) & 0xFF)]) * 65536;
}

void SampleCodec::decodeStep (std::int32_t& value, std::int32_t c0, std::int32_t c1, History& history, bool decode,
                              std::int64_t frame, Trace* trace) noexcept
{
    const std::int64_t first = std::int64_t (c0) * history[std::size_t (slotOf (frame, 1))];
    const std::int64_t second = std::int64_t (c1) * history[std::size_t (slotOf (frame, 2))];
    // With Q14 coefficients the doubled product has 15 fraction bits: c0 = 16384 (1.0) gives 32768
    // times the previous value. The sum stays in 64 bits until the residual has been added.
    const std::int64_t prediction = 2 * first + 2 * second;
    if (trace != nullptr)
    {
        // The product taps are captured before the early return, so they work with and without
        // `decode`; taps 1 to 5 need the decoding path. An unmatched tap leaves the trace value as
        // it was.
        switch (trace->tap)
        {
            case 6: trace->value = ExtendedValue::make (first, 0); break;
            case 7: trace->value = ExtendedValue::make (2 * first, 0); break;
            case 8: trace->value = ExtendedValue::make (second, 0); break;
            case 9: trace->value = ExtendedValue::make (2 * second, 0); break;
            default: break;
        }
    }
    if (! decode)
    {
        // The history is left untouched here, so asking for a prediction does not advance the
        // decoder.
        value = FixedPointKernels::shiftRightSat (prediction, 47);
        return;
    }
    const std::int32_t code = value;
    // Moves the low byte of the code to the top, where muLawExpand reads it. The shift is done
    // unsigned so that negative codes do not shift a negative number.
    const std::int64_t expanded = std::int64_t (muLawExpand (std::int32_t (std::uint32_t (code) << 24)));
    // Gives the residual the same 15 fraction bits as the prediction, so that the two can be
    // added.
    const std::int64_t shifted = expanded * 32768;
    const std::int64_t sum = prediction + shifted;
    const std::int32_t result = FixedPointKernels::shiftRightSat (sum, 47);
    if (trace != nullptr)
    {
        switch (trace->tap)
        {
            case 1: trace->value = ExtendedValue::make (code, 0); break;
            case 2: trace->value = ExtendedValue::make (expanded, 0); break;
            case 3: trace->value = ExtendedValue::make (shifted, 0); break;
            case 4: trace->value = ExtendedValue::make (sum, 0); break;
            case 5: trace->value = ExtendedValue::make (result, 0); break;
            default: break;
        }
    }
    // Overwrites the oldest entry, which no later frame reads: the next frame needs this value and
    // the one before it.
    history[std::size_t (slotOf (frame, 0))] = result;
    value = result;
}

void SampleCodec::decodeBlock (std::int32_t* values, std::int64_t count, std::int32_t c0, std::int32_t c1, std::int32_t tap,
                               std::int32_t* w0, std::int32_t* w1, std::int32_t* w2, std::int32_t* w3) noexcept
{
    History history {};
    Trace trace;
    trace.tap = tap;
    // All four arrays are needed for export. With a tap but an array missing, decoding runs as
    // usual and nothing is written out.
    const bool exporting = tap != 0 && w0 != nullptr && w1 != nullptr && w2 != nullptr && w3 != nullptr;
    for (std::int64_t n = 0; n < count; ++n)
    {
        decodeStep (values[n], c0, c1, history, true, n, tap != 0 ? &trace : nullptr);
        if (exporting)
            trace.value.exportWords (w0 + n, w1 + n, w2 + n, w3 + n);
    }
}

// Both histories are read at the start and written back at the end, so a long channel can be
// decoded in consecutive pieces with the same result as in one call. A count of 0 leaves them
// unchanged. For two interleaved channels the stride is 2, with a separate history pair per
// channel.
void SampleCodec::decodeCodes (const std::int8_t* codes, std::int64_t stride, std::int32_t* out, std::int64_t count,
                               std::int32_t c0, std::int32_t c1, std::int32_t& history1, std::int32_t& history2) noexcept
{
    // The decoding step with the ring kept in two registers; same arithmetic.
    constexpr std::int64_t limit = (std::int64_t (1) << 46) - 1;
    std::int64_t y1 = history1, y2 = history2;
    for (std::int64_t n = 0; n < count; ++n)
    {
        const std::int64_t sum = 2 * (std::int64_t (c0) * y1 + std::int64_t (c1) * y2)
                                 + std::int64_t (expansionTable[std::uint8_t (codes[n * stride])]) * 65536 * 32768;
        // The limit 2^46 - 1 shifted right by 15 is 2^31 - 1, so larger sums saturate to full
        // scale, symmetrically at ±2147483647. Negative sums are negated around the shift to round
        // toward zero: -32769 gives -1, where a plain arithmetic shift would give -2.
        std::int64_t y;
        if (sum > limit)
            y = maxQ31;
        else if (sum < -limit)
            y = -maxQ31;
        else
            y = (sum < 0) ? -((-sum) >> 15) : (sum >> 15);
        out[n] = std::int32_t (y);
        // The older value must be moved before y1 is replaced, or both taps would see the same
        // frame.
        y2 = y1;
        y1 = y;
    }
    history1 = std::int32_t (y1);
    history2 = std::int32_t (y2);
}

double SampleCodec::encodeBlock (std::int32_t* values, std::int64_t count, std::int32_t c0, std::int32_t c1) noexcept
{
    History history {};
    std::int64_t remainder = 0;
    double largest = 0.0;
    for (std::int64_t i = 0; i < count; ++i)
    {
        const std::int64_t prediction = 2 * std::int64_t (c0) * history[std::size_t (slotOf (i, 1))]
                                        + 2 * std::int64_t (c1) * history[std::size_t (slotOf (i, 2))];
        const std::int32_t p = FixedPointKernels::shiftRightSat (prediction, 47);
        // The difference of two int32 values can need 33 bits, so it is formed in 64 bits and
        // clamped only for the compressor.
        const std::int64_t d = std::int64_t (values[i]) - p;
        const std::int32_t f = muLawCompress (clampQ31 (d));
        const std::int64_t carried = std::int64_t (f) + remainder;
        // Adds just under half a code step before the low 24 bits are cut off. With nothing
        // carried, f = 9437184 gives g = 17825791, hence code 1 and a remainder of 1048575 that
        // goes into the next frame. The clamps keep g within int32.
        const std::int32_t g = clampQ31 (std::int64_t (clampQ31 (carried)) + 0x7FFFFF);
        values[i] = g >> 24;
        remainder = g & 0xFFFFFF;
        const std::int32_t reconstruction = clampQ31 (std::int64_t (p) + muLawExpand (std::int32_t (std::uint32_t (g) & 0xFF000000u)));
        history[std::size_t (slotOf (i, 0))] = reconstruction;
        // The residual, the carried sum and the prediction are measured before clamping, so they
        // can exceed 1, which is how encodeChannel learns that the level is too high. The
        // prediction still has its 15 fraction bits, so its factor is about 1 / 2^46 instead of 1
        // / 2^31.
        largest = std::max ({ largest, std::fabs (double (reconstruction)) / maxQ31, std::fabs (double (carried)) / maxQ31,
                              std::fabs (double (d)) / maxQ31, std::fabs (double (prediction)) * 1.4210854715202206e-14 });
    }
    return largest;
}

double SampleCodec::encodeBlockShaped (std::int32_t* values, std::int64_t count, std::int32_t c0, std::int32_t c1,
                                       std::int32_t shaping) noexcept
{
    const double b = shaping == 1 ? -2.0 : shaping == 2 ? 0.0 : -1.0;
    const double a = shaping == 1 ? 1.0 : 0.0;
    History history {};
    double e1 = 0.0, e2 = 0.0, largest = 0.0;
    for (std::int64_t i = 0; i < count; ++i)
    {
        const std::int64_t prediction = 2 * std::int64_t (c0) * history[std::size_t (slotOf (i, 1))]
                                        + 2 * std::int64_t (c1) * history[std::size_t (slotOf (i, 2))];
        const std::int32_t p = FixedPointKernels::shiftRightSat (prediction, 47);
        // Feeds earlier quantisation errors back into the residual. With weights (-1, 0) the last
        // error is added, with (-2, 1) twice the last error minus the one before, and with (0, 0)
        // nothing.
        const double v = double (values[i]) - double (p) - b * e1 - a * e2;
        const std::int32_t l = v > maxQ31 ? maxQ31 : v < -maxQ31 ? -maxQ31 : std::int32_t (v);
        const std::int32_t m = muLawCompress (l);
        values[i] = m >> 24;
        const std::int32_t o = muLawExpand (std::int32_t (std::uint32_t (m) & 0xFF000000u));
        const std::int32_t reconstruction = clampQ31 (std::int64_t (p) + o);
        history[std::size_t (slotOf (i, 0))] = reconstruction;
        e2 = e1;
        // The error is taken against the clamped residual l, so an overload does not leak into
        // later frames; it shows in `largest` through v instead.
        e1 = double (l) - double (o);
        largest = std::max ({ largest, std::fabs (v) / maxQ31, std::fabs (double (reconstruction)) / maxQ31,
                              std::fabs (double (prediction)) * 1.4210854715202206e-14 });
    }
    return largest;
}

std::int32_t SampleCodec::fitPredictor (double* result, std::int32_t order, std::int32_t numeratorCount, const double* s,
                                        std::int64_t count)
{
    // Every -1 return comes before `result` is written, so a failed call leaves the caller's
    // polynomial as it was.
    if (order != 3 || numeratorCount != 0 || result == nullptr || (s == nullptr && count > 0))
        return -1;
    // Least squares by modified Gram-Schmidt over the two delayed columns.
    std::vector<double> q1, q2;
    try
    {
        q1.resize (std::size_t (count));
        q2.resize (std::size_t (count));
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    for (std::int64_t n = 0; n < count; ++n)
    {
        // Column k holds the signal delayed by k frames, with zeros before the start, matching a
        // decoder that begins with an empty history.
        q1[std::size_t (n)] = n >= 1 ? s[n - 1] : 0.0;
        q2[std::size_t (n)] = n >= 2 ? s[n - 2] : 0.0;
    }
    auto dot = [count] (const std::vector<double>& x, const double* y) {
        double sum = 0.0;
        for (std::int64_t n = 0; n < count; ++n)
            sum += x[std::size_t (n)] * y[n];
        return sum;
    };
    double r11 = std::sqrt (dot (q1, q1.data()));
    // Both coefficients stay 0 for a silent signal, whose first column has no length to divide by.
    // If the second column depends wholly on the first, r22 is 0 and only c2 stays 0.
    double c1 = 0.0, c2 = 0.0;
    if (r11 > 0.0)
    {
        for (auto& v : q1)
            v /= r11;
        const double r12 = dot (q1, q2.data());
        for (std::int64_t n = 0; n < count; ++n)
            q2[std::size_t (n)] -= r12 * q1[std::size_t (n)];
        const double r22 = std::sqrt (dot (q2, q2.data()));
        const double b1 = dot (q1, s);
        double b2 = 0.0;
        if (r22 > 0.0)
        {
            for (auto& v : q2)
                v /= r22;
            b2 = dot (q2, s);
            c2 = b2 / r22;
        }
        // Back substitution: c2 must be known first, since the columns overlap by r12.
        c1 = (b1 - r12 * c2) / r11;
    }
    // The fit predicts s[n] as c1 s[n-1] + c2 s[n-2]; moved to the other side of the equation, the
    // coefficients change sign.
    double a1 = -c1, a2 = -c2;

    const double discriminant = a1 * a1 - 4.0 * a2;
    const double re = -a1 / 2.0 + (discriminant > 0.0 ? std::sqrt (discriminant) / 2.0 : 0.0);
    const double im = discriminant > 0.0 ? 0.0 : std::sqrt (-discriminant) / 2.0;
    const double radius = std::sqrt (re * re + im * im);
    // Example: a1 = -2, a2 = 1 has radius 1, which is limited to 0.95 at angle 0, giving a1 = -1.9
    // and a2 = 0.9025. A NaN radius skips the adjustment.
    if (! (radius < 0.9) && ! std::isnan (radius))
    {
        const double angle = std::atan (im / re);
        const double limited = (radius - 0.9) * 0.5 + 0.9;
        a1 = -2.0 * limited * std::cos (angle);
        a2 = std::pow (limited * std::cos (angle), 2.0) + std::pow (limited * std::sin (angle), 2.0);
    }
    result[0] = 1.0;
    result[1] = a1;
    result[2] = a2;
    return 0;
}

double SampleCodec::encodeChannel (std::int32_t* values, std::int64_t count, std::int32_t& c0, std::int32_t& c1)
{
    if (values == nullptr)
        return -1.0;
    std::vector<double> scaled;
    std::vector<std::int32_t> kept;
    try
    {
        scaled.resize (std::size_t (count));
        // encodeBlock replaces the samples by codes, so the retry loop needs its own copy of the
        // input.
        kept.assign (values, values + count);
    }
    catch (const std::bad_alloc&)
    {
        return -1.0;
    }
    for (std::int64_t n = 0; n < count; ++n)
        scaled[std::size_t (n)] = double (values[n]) / maxQ31;
    double polynomial[3] = { 1.0, 0.0, 0.0 };
    if (fitPredictor (polynomial, 3, 0, scaled.data(), count) != 0)
        return -1.0;
    // Turns the polynomial back into predictor coefficients by flipping the sign, in roughly Q14:
    // a1 = -1.9 becomes 31127 and a2 = 0.9025 becomes -14785.
    c0 = std::int32_t (std::trunc (polynomial[1] * -16383.0));
    c1 = std::int32_t (std::trunc (polynomial[2] * -16383.0));

    double gain = 1.0, factor = 1.0;
    for (int pass = 0; pass < 64; ++pass)
    {
        gain *= factor;
        const double inverse = 1.0 / gain;
        // Each pass rescales the untouched copy, so truncation does not build up. If the first
        // pass answers 1.25, the second divides by 1.25; if that answers 1.02, the third divides
        // by 1.275. The gain changes only before an encode, so the returned gain belongs to the
        // codes left in `values`, even after the last pass.
        for (std::int64_t n = 0; n < count; ++n)
            values[n] = std::int32_t (std::trunc (double (kept[std::size_t (n)]) * inverse));
        factor = encodeBlock (values, count, c0, c1);
        if (factor <= 1.0)
            break;
    }
    return gain;
}
} // namespace Corvane
