/*
 * Pins down the sample codec with exact numbers, from the 8-bit expansion table through single
 * decoding steps to whole blocks, the encoder and the predictor fit. Decoding expands a code and
 * adds a prediction from the two previous output values, weighted by the Q14 coefficients c0 and
 * c1. Since output feeds back into the prediction, rounding and clamping must agree to the last
 * bit between the decoders.
 */
#include "SampleBank/SampleCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Corvane;

TEST (SampleCodec, ExpansionTableAndCompander)
{
    const auto& table = SampleCodec::getExpansionTable();
    // The table is indexed by the code as an unsigned byte: 255 stands for -1 and mirrors entry 1,
    // while 129 stands for -127. Entry 128 is code -128, which has no positive partner.
    EXPECT_EQ (table[1], 6);
    EXPECT_EQ (table[127], 31378);
    EXPECT_EQ (table[255], -6);
    EXPECT_EQ (table[129], -31378);
    EXPECT_EQ (table[128], -32763);
    for (int k = 1; k < 128; ++k)
    {
        const double curve = 32768.0 * (std::pow (256.0, k / 128.0) - 1.0) / 255.0;
        // The table may lie up to 5 above the exact curve. For k = 1 the curve gives about 5.7 and
        // the table 6; for k = 127 it gives about 31373 and the table 31378.
        EXPECT_GE (table[std::size_t (k)], std::floor (curve)) << k;
        EXPECT_LE (table[std::size_t (k)], curve + 5.0) << k;
    }
    // The code sits in the top byte of the word. Code 1 expands to 6, and 6 x 65536 = 393216.
    EXPECT_EQ (SampleCodec::muLawExpand (1 << 24, 1), 393216);
    EXPECT_EQ (SampleCodec::muLawExpand (1 << 24, 2), 0);
    EXPECT_EQ (SampleCodec::muLawCompress (0), 0);
    EXPECT_EQ (SampleCodec::muLawCompress (-1000), -SampleCodec::muLawCompress (1000));
    EXPECT_EQ (SampleCodec::muLawCompress (1000, 1), 0);
    // Compressing full scale gives the top code.
    EXPECT_EQ (SampleCodec::muLawCompress (2147483647) >> 24, 127);
}

TEST (SampleCodec, DecodingStepValues)
{
    struct Case
    {
        std::int32_t code, c0, c1, previous, beforeThat, expected;
    };
    // Expected values follow from code x 65536 plus (c0 x previous + c1 x beforeThat) / 16384,
    // clamped to plus or minus 2147483647. The last case gives (8192 x 1000 + 8192 x 3000) / 16384
    // = 2000.
    const Case cases[] = {
        { 0, 0, 0, 0, 0, 0 },
        { 1, 0, 0, 0, 0, 393216 },
        { -128, 0, 0, 0, 0, -2147155968 },
        { -1, 0, 0, 0, 0, -393216 },
        { 127, 16384, 0, 2147483647, 0, 2147483647 },     // the sum passes 2^46 - 1
        { -128, 16384, 0, -2147483647, 0, -2147483647 },  // never -2^31
        { 0, 1, 0, -16385, 0, -1 },                        // 2 x -16385 = -32770: truncated toward zero
        { 0, 16384, 0, 1000, 0, 1000 },                    // a Q14 one carries the previous value
        { 0, 8192, 8192, 1000, 3000, 2000 },
    };
    for (const auto& c : cases)
    {
        SampleCodec::History history {};
        history[0] = c.previous;   // frame -1 in the slot frame 0 reads it from
        history[1] = c.beforeThat; // frame -2
        std::int32_t value = c.code;
        SampleCodec::decodeStep (value, c.c0, c.c1, history, true, 0);
        EXPECT_EQ (value, c.expected) << c.code << " " << c.c0 << " " << c.previous;
        // Frame 0 writes its result to slot 2 of the ring and reads its two predecessors from
        // slots 0 and 1.
        EXPECT_EQ (history[2], c.expected);
    }

    SampleCodec::History history { 1000, 0, 0 };
    // Without the decode flag the incoming value is overwritten, not added: 55 disappears and the
    // bare prediction 16384 x 1000 / 16384 = 1000 remains.
    std::int32_t prediction = 55;
    SampleCodec::decodeStep (prediction, 16384, 0, history, false, 0);
    EXPECT_EQ (prediction, 1000);
    EXPECT_EQ (history[2], 0); // the ring is untouched without the decode flag
}

TEST (SampleCodec, BlockDecodersAgreeAndTraceTheResult)
{
    std::mt19937 random (7);
    std::vector<std::int32_t> codes (4000);
    std::vector<std::int8_t> bytes (codes.size() * 2);
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        codes[i] = std::int8_t (random());
        // Codes lie at a stride of 2, as in one channel of interleaved stereo; the odd bytes stay
        // zero.
        bytes[i * 2] = std::int8_t (codes[i]);
    }
    // The first pair is a strong but stable predictor, the second makes the output grow until it
    // is clamped, and the third leaves only the table expansion.
    for (const auto& [c0, c1] : { std::pair { 30000, -14000 }, std::pair { -32768, 32767 }, std::pair { 0, 0 } })
    {
        auto decoded = codes;
        std::vector<std::int32_t> w0 (codes.size()), w1 (codes.size()), w2 (codes.size()), w3 (codes.size());
        SampleCodec::decodeBlock (decoded.data(), std::int64_t (decoded.size()), c0, c1, 5, w0.data(), w1.data(), w2.data(), w3.data());
        std::vector<std::int32_t> fast (codes.size());
        std::int32_t h1 = 0, h2 = 0;
        SampleCodec::decodeCodes (bytes.data(), 2, fast.data(), 1000, c0, c1, h1, h2);
        // The second call goes on at code 1000, which is byte 2000 at stride 2. Both calls share
        // h1 and h2, so splitting a block must not change its result.
        SampleCodec::decodeCodes (bytes.data() + 2000, 2, fast.data() + 1000, std::int64_t (codes.size()) - 1000, c0, c1, h1, h2);
        EXPECT_EQ (fast, decoded) << c0 << " " << c1;
        for (std::size_t i = 0; i < codes.size(); ++i)
        {
            ASSERT_EQ (w0[i], decoded[i]);
            // The second trace holds the sign extension of the result: -1 for a negative value,
            // otherwise 0.
            ASSERT_EQ (w1[i], decoded[i] < 0 ? -1 : 0);
            ASSERT_NE (decoded[i], std::numeric_limits<std::int32_t>::min());
        }
    }
}

TEST (SampleCodec, EncoderRoundTripsThroughTheDecoder)
{
    std::vector<std::int32_t> signal (2000);
    for (std::size_t n = 0; n < signal.size(); ++n)
        signal[n] = std::int32_t (0.1 * 2147483647.0 * std::sin (double (n) * 0.05));
    auto codes = signal;
    std::int32_t c0 = 0, c1 = 0;
    // Encoding replaces the samples by codes in place and returns the gain it had to divide out,
    // here 1.0 because a tenth of full scale fits. The chosen coefficients come back in c0 and c1,
    // and the decoder needs exactly these.
    EXPECT_EQ (SampleCodec::encodeChannel (codes.data(), std::int64_t (codes.size()), c0, c1), 1.0);
    auto decoded = codes;
    SampleCodec::decodeBlock (decoded.data(), std::int64_t (decoded.size()), c0, c1);
    double error = 0.0;
    for (std::size_t n = 0; n < signal.size(); ++n)
        error = std::max (error, std::fabs (double (decoded[n]) - signal[n]) / 2147483647.0);
    EXPECT_LT (error, 0.01);

    auto shaped = signal;
    EXPECT_LE (SampleCodec::encodeBlockShaped (shaped.data(), std::int64_t (shaped.size()), c0, c1, 1), 1.0);
    EXPECT_EQ (SampleCodec::encodeChannel (nullptr, 10, c0, c1), -1.0);

    // A full-scale square wave overflows and is scaled down by a gain above 1.
    std::vector<std::int32_t> loud (512);
    for (std::size_t n = 0; n < loud.size(); ++n)
        loud[n] = (n / 8) % 2 == 0 ? 2147483647 : -2147483647;
    EXPECT_GT (SampleCodec::encodeChannel (loud.data(), std::int64_t (loud.size()), c0, c1), 1.0);
}

TEST (SampleCodec, PredictorFitPullsFarPolesBack)
{
    const double radius = 0.96, angle = 0.3;
    std::vector<double> s (4000);
    s[0] = 0.5;
    // A damped oscillation with a pole pair at radius 0.96 and angle 0.3. The guard is for n = 1,
    // which has no second predecessor.
    for (std::size_t n = 1; n < s.size(); ++n)
        s[n] = 2.0 * radius * std::cos (angle) * s[n - 1] - radius * radius * (n >= 2 ? s[n - 2] : 0.0);
    double result[3] = {};
    ASSERT_EQ (SampleCodec::fitPredictor (result, 3, 0, s.data(), std::int64_t (s.size())), 0);
    EXPECT_EQ (result[0], 1.0);
    // The result holds 1, -2 r cos(angle) and r x r, so the radius is the root of the last entry.
    // It is pulled from 0.96 to 0.93 while the angle stays, which makes the last entry about
    // 0.8649.
    EXPECT_NEAR (std::sqrt (result[2]), 0.93, 1e-6);
    EXPECT_NEAR (-result[1] / (2.0 * std::sqrt (result[2])), std::cos (angle), 1e-6);

    // A near pole stays where it is.
    const double near = 0.5;
    for (std::size_t n = 1; n < s.size(); ++n)
        s[n] = 2.0 * near * std::cos (angle) * s[n - 1] - near * near * (n >= 2 ? s[n - 2] : 0.0);
    // The signal halves in size with each frame, so the first 200 values are enough. A radius of
    // 0.5 is left alone and gives 0.5 x 0.5 = 0.25.
    ASSERT_EQ (SampleCodec::fitPredictor (result, 3, 0, s.data(), 200), 0);
    EXPECT_NEAR (result[2], near * near, 1e-6);

    EXPECT_EQ (SampleCodec::fitPredictor (result, 2, 0, s.data(), 10), -1);
    EXPECT_EQ (SampleCodec::fitPredictor (result, 3, 1, s.data(), 10), -1);
}
