#pragma once

#include "SampleBank/ExtendedValue.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** The 8-bit predictive sample encoding: a two-tap linear predictor (Q14 coefficients) whose
    residual is carried as an 8-bit logarithmic (mu-law, mu = 255) code. Decoded values are int32
    with full scale 2^31. Decoding is bit-exact; the encoders and the predictor fit are the
    reference side. */
class SampleCodec
{
public:
    /** A trace tap: the selector (0 off) and the value captured at it. */
    struct Trace
    {
        std::int32_t tap = 0;  ///< 1 code, 2 expanded, 3 shifted, 4 sum, 5 result, 6..9 the products
        ExtendedValue value;   ///< the captured quantity
    };

    /** The predictor history of one channel: the last three decoded values, slot 2 - n mod 3 for frame n. */
    using History = std::array<std::int32_t, 3>;

    /** The expansion table, indexed by the code as an unsigned byte. */
    static const std::array<std::int16_t, 256>& getExpansionTable() noexcept;

    /** Mode 0: trunc (ln (|x| K1 + 1) K2) with the sign of x. Other modes give 0. */
    static std::int32_t muLawCompress (std::int32_t x, std::int32_t mode = 0) noexcept;

    /** Mode 1: T[(x >> 24) & 0xFF] x 65536. Other modes give 0. */
    static std::int32_t muLawExpand (std::int32_t x, std::int32_t mode = 1) noexcept;

    /** One decoder step for frame n. With `decode` the value holds the code on entry and the
        decoded value on return, which also goes into the history; without, it receives the
        prediction alone. */
    static void decodeStep (std::int32_t& value, std::int32_t c0, std::int32_t c1, History& history, bool decode,
                            std::int64_t frame, Trace* trace = nullptr) noexcept;

    /** Decodes codes in place from frame 0 with a zeroed history; when tap is non-zero each
        frame's captured value goes into the four arrays, least significant word first. */
    static void decodeBlock (std::int32_t* values, std::int64_t count, std::int32_t c0, std::int32_t c1, std::int32_t tap = 0,
                             std::int32_t* w0 = nullptr, std::int32_t* w1 = nullptr, std::int32_t* w2 = nullptr,
                             std::int32_t* w3 = nullptr) noexcept;

    /** Decodes signed codes of one channel (stride bytes apart) into int32 values, continuing
        from the history (history1 the value of the frame before `frame`, history2 the one before). */
    static void decodeCodes (const std::int8_t* codes, std::int64_t stride, std::int32_t* out, std::int64_t count,
                             std::int32_t c0, std::int32_t c1, std::int32_t& history1, std::int32_t& history2) noexcept;

    /** Encodes linear values in place into codes; answers the largest magnitude met relative to full scale. */
    static double encodeBlock (std::int32_t* values, std::int64_t count, std::int32_t c0, std::int32_t c1) noexcept;

    /** The noise-shaped encoder: shaping type 1 weights (-2, 1), type 2 (0, 0), others (-1, 0). */
    static double encodeBlockShaped (std::int32_t* values, std::int64_t count, std::int32_t c0, std::int32_t c1,
                                     std::int32_t shaping) noexcept;

    /** Fits the coefficients, encodes with rescaling until nothing exceeds full scale and answers
        the gain g (>= 1); -1 for a null input or when working memory is missing. */
    static double encodeChannel (std::int32_t* values, std::int64_t count, std::int32_t& c0, std::int32_t& c1);

    /** Least-squares fit of 1 + a1 z^-1 + a2 z^-2 with poles at radius 0.9 or beyond pulled
        halfway back to 0.9; only order 3 with numerator count 0 (else -1). */
    static std::int32_t fitPredictor (double* result, std::int32_t order, std::int32_t numeratorCount, const double* samples,
                                      std::int64_t count);
};
} // namespace Corvane
