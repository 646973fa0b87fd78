#pragma once

#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

namespace Corvane
{

/** A level in tenths of a decibel from -85.0 dB, where -850 and below mean minus infinity
    ("-Inf", stored as -1000 dB). Volume knobs travel along a taper that gives most of their
    travel to the useful range. */
class MinusInfinityGainDecibelParameterDescriptor : public ScaledValueParameterDescriptor<10>
{
public:
    /** Decimals of a dB with "+", and "-Inf" at the floor. */
    class GainParameterTextConverter : public DecimalNumberParameterTextConverter
    {
    public:
        /** A converter in tenths of a dB. */
        GainParameterTextConverter() : DecimalNumberParameterTextConverter (10, true) {}
        /** "-Inf" below -84.9 dB, else the signed decibels. */
        std::string valueToText (std::int32_t value) const override;
        /** -850 for "-inf" (any case, trimmed), else the decimal rule. */
        std::int32_t textToValue (const std::string& text) const override;
    };

    /** Decibels as a float, with -1000 for minus infinity. */
    class GainStorageConverter : public ParameterStorageConverter
    {
    public:
        /** -1000.0 below -849, else the value in dB. */
        Value toStorage (const ParameterDescriptor& descriptor, const Value& value) const override;
        /** The int of the stored dB (a non-float counts as 0); the descriptor clips afterwards. */
        Value fromStorage (const ParameterDescriptor& descriptor, const Value& stored) const override;
    };

    /** The knob travel of a level: two shapes, for maxima above and up to +3 dB. */
    class GainControlTaper : public PiecewiseLinearParameterControlTaper
    {
    public:
        /** Builds the break points for this descriptor and its maximum in dB. */
        GainControlTaper (const ParameterDescriptor& descriptor, float maximumDecibels);
    };

    /** Modulation amounts of a level, shown as signed decibels. */
    class GainModulationIntensityParameterDescriptor : private DecimalNumberParameterTextConverter,
                                                       public ModulationIntensityParameterDescriptor
    {
    public:
        /** Makes the intensity descriptor of a gain descriptor. */
        explicit GainModulationIntensityParameterDescriptor (const BasicParameterDescriptor& target);
    };

    /** Makes a level descriptor from -85 dB up to `maximumDecibels`, engine synchronised. */
    MinusInfinityGainDecibelParameterDescriptor (const char* name, float maximumDecibels, bool modulatable);

    /** 10: one dB per step. */
    std::int32_t getStepSize() const override;
    /** The gain taper. */
    const ParameterControlTaper* getControlTaper() const override;
    /** -1000: modulation reaches down to -100 dB. */
    std::int32_t getModulationMinInt() const override;
    /** The maximum. */
    std::int32_t getModulationMaxInt() const override;
    /** "dB". */
    std::string getUnitText() const override;

    /** The linear gain of a level in tenths of a dB (0 at or below -850). */
    static float linearGain (float level) noexcept;
    /** The linear gain of a level modulated by `modulation` (intensity magnitude times the amount). */
    static float modulatedLinearGain (const ParameterDescriptor& descriptor, std::int32_t level, float modulation) noexcept;

private:
    GainControlTaper taper;
    GainParameterTextConverter gainTextConverter;
    GainStorageConverter gainStorageConverter;
};

} // namespace Corvane
