#pragma once

#include "Parameter/ParameterStorageConverter.h"
#include "Utility/SaturatingCast.h"

namespace Corvane
{
/** Stores an integer that counts 1/N units as the float of the shown number (value / N) and
    reads it back rounded to the nearest integer, halves away from zero. */
template <int N>
class ScaledFloatParameterStorageConverter : public ParameterStorageConverter
{
    static_assert (N > 0);

public:
    /** Float (int / N); a value that is not an int counts as 0. */
    Value toStorage (const ParameterDescriptor&, const Value& value) const override
    {
        return Value::makeFloat (toStoredFloat (value.getInt()));
    }

    /** Int round(float * N), saturating; a stored value that is not a float counts as 0. */
    Value fromStorage (const ParameterDescriptor&, const Value& stored) const override
    {
        return Value::makeInt (fromStoredFloat (stored.getFloat()));
    }

    /** The stored float of an integer. */
    static float toStoredFloat (std::int32_t value) noexcept
    {
        // Tenths are stored as the single-precision product with 0.1f, so that stored sounds
        // keep the exact bits the instrument has always written.
        if constexpr (N == 10)
            return static_cast<float> (value) * 0.1f;
        else
            return static_cast<float> (static_cast<double> (value) / N);
    }

    /** The integer of a stored float (NaN reads as 0, huge values saturate). */
    static std::int32_t fromStoredFloat (float stored) noexcept
    {
        return roundToInt32 (stored * static_cast<float> (N));
    }

    /** The shared instance. */
    static const ScaledFloatParameterStorageConverter& getInstance()
    {
        static const ScaledFloatParameterStorageConverter instance;
        return instance;
    }
};
} // namespace Corvane
