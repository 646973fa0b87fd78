#pragma once

#include <cstdint>

namespace Corvane
{
/** An exact fixed-point value: a signed 127-bit mantissa (hi with the sign, lo the lower 63 bits)
    over 2^exponent. Products of the reference kernels are formed in it without rounding. */
class ExtendedValue
{
public:
    /** Zero at exponent 0. */
    constexpr ExtendedValue() noexcept = default;

    /** x / 2^exponent. */
    static ExtendedValue make (std::int64_t x, std::int32_t exponent) noexcept;

    /** The product a x b, exact, over 2^exponent. */
    static ExtendedValue product (std::int64_t a, std::int64_t b, std::int32_t exponent) noexcept;

    /** The value times 2^s (0..63), exponent unchanged. */
    ExtendedValue shiftedLeft (std::int32_t s) const noexcept;

    /** The exact sum; the operand with the smaller exponent is scaled up first. */
    friend ExtendedValue operator+ (ExtendedValue a, ExtendedValue b) noexcept;
    /** The exact difference. */
    friend ExtendedValue operator- (ExtendedValue a, ExtendedValue b) noexcept;
    /** The negated value. */
    ExtendedValue operator-() const noexcept;
    /** The magnitude. */
    ExtendedValue abs() const noexcept;

    /** True below zero. */
    bool isNegative() const noexcept { return hi < 0; }
    /** True for zero. */
    bool isZero() const noexcept { return hi == 0 && lo == 0; }

    /** The value in Q31, truncated toward zero; 2147483647 or -2147483647 when it does not fit. */
    std::int32_t toInt32() const noexcept;
    /** The mantissa saturated to a magnitude below 2^62. */
    std::int64_t toInt64Saturated() const noexcept;
    /** A state conversion: mode 0 plain, 1 one unit toward zero after converting, 2 first 2^shift
        mantissa units toward zero; any other mode gives 0. */
    std::int32_t convert (std::int32_t mode, std::int32_t shift) const noexcept;

    /** Writes the mantissa as a 128-bit two's-complement integer, least significant word first. */
    void exportWords (std::int32_t* w0, std::int32_t* w1, std::int32_t* w2, std::int32_t* w3) const noexcept;

    std::int64_t hi = 0;        ///< upper part with the sign
    std::uint64_t lo = 0;       ///< lower 63 bits
    std::int32_t exponent = 0;  ///< the value is mantissa / 2^exponent

private:
    __int128 mantissa() const noexcept { return (__int128 (hi) << 63) | __int128 (lo); }
    static ExtendedValue fromMantissa (__int128 m, std::int32_t exponent) noexcept;
};
} // namespace Corvane
