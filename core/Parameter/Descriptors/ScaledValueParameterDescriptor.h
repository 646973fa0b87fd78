#pragma once

#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/Descriptors/ExponentialTaperPoints.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"
#include "Parameter/ScaledFloatParameterStorageConverter.h"

#include <cmath>

namespace Corvane
{

/** Holds the text converter of a descriptor whose ints count 1/N of the number shown. */
template <int N>
class ScaledValueParameterDescriptorSupport
{
public:
    /** The converter type: decimals of 1/N. */
    class DefaultParameterTextConverter : public DecimalNumberParameterTextConverter
    {
    public:
        /** A converter for 1/N units, with "+" for positive values when asked. */
        explicit DefaultParameterTextConverter (bool showPlus) : DecimalNumberParameterTextConverter (N, showPlus) {}
    };

    /** A knob travel on which the shown value plus one grows exponentially (see
        addExponentialTaperPoints); its ints are N times the shown limits. */
    class ExpPiecewiseControlTaper : public PiecewiseLinearParameterControlTaper
    {
    public:
        /** Builds the points over `low`..`high` (shown units) with the curve base `offset`;
            the end points are the descriptor's own limits. */
        ExpPiecewiseControlTaper (const ParameterDescriptor& descriptor, float low, float high, float offset)
        {
            addExponentialTaperPoints (*this, descriptor.getMinInt(), descriptor.getMaxInt(), low, high, offset, static_cast<float> (N));
        }
    };

    /** Makes the support with its converter. */
    explicit ScaledValueParameterDescriptorSupport (bool showPlus) : supportTextConverter (showPlus) {}

    /** The int of a shown number (rounded, halves away from zero). */
    static std::int32_t toScaled (float shown) noexcept { return static_cast<std::int32_t> (std::lroundf (shown * static_cast<float> (N))); }

protected:
    /** The support's own converter. */
    DefaultParameterTextConverter supportTextConverter;
};

/** A descriptor holding N times the number it shows, stored as the shown number's float. */
template <int N>
class ScaledValueParameterDescriptor : private ScaledValueParameterDescriptorSupport<N>, public BasicParameterDescriptor
{
public:
    /** Makes a descriptor over the shown range `minimum`..`maximum`; bipolar ranges show "+". */
    ScaledValueParameterDescriptor (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised)
        : ScaledValueParameterDescriptorSupport<N> (ScaledValueParameterDescriptorSupport<N>::toScaled (minimum) < 0),
          BasicParameterDescriptor (name, ScaledValueParameterDescriptorSupport<N>::toScaled (minimum),
                                    ScaledValueParameterDescriptorSupport<N>::toScaled (maximum),
                                    &this->supportTextConverter, NUMERIC_INT,
                                    &ScaledFloatParameterStorageConverter<N>::getInstance(), modulatable, engineSynchronised)
    {
    }

    /** One shown unit per step for tenths and hundredths; 1 otherwise. */
    std::int32_t getStepSize() const override { return N == 10 || N == 100 ? N : 1; }
};

} // namespace Corvane
