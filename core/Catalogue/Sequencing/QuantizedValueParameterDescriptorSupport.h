#pragma once

#include "Parameter/ParameterStorageConverter.h"
#include "Parameter/ParameterTextConverter.h"

namespace Corvane
{

/** The converters of a descriptor whose ints are quanta of a unit (750 per second, for example):
    texts show the unit with as many decimals as a quantum needs, storage keeps the unit as a float. */
class QuantizedValueParameterDescriptorSupport
{
public:
    /** Shows value / scale in fixed notation. */
    class DefaultParameterTextConverter : public ParameterTextConverter
    {
    public:
        /** A converter of quanta `scale` per unit; `showPlus` puts "+" before positive values. */
        DefaultParameterTextConverter (float scale, bool showPlus);

        /** value / scale with the converter's decimals, "+" before positive values when signed. */
        std::string valueToText (std::int32_t value) const override;
        /** scale times the number ("." decimal point, "," thousands), to the nearest int; 0 when it does not read. */
        std::int32_t textToValue (const std::string& text) const override;

        /** The digits shown after the point: enough for one quantum, one more unless the scale is a power of ten (or twice or five times one). */
        std::int32_t getDecimals() const noexcept { return decimals; }

    private:
        float scale;
        bool showPlus;
        std::int32_t decimals;
    };

    /** Stores value / scale as a float; reads float * scale back to the nearest int. */
    class StorageConverter : public ParameterStorageConverter
    {
    public:
        /** A converter of quanta `scale` per unit. */
        explicit StorageConverter (float scale) noexcept : scale (scale) {}

        /** The float value / scale. */
        Value toStorage (const ParameterDescriptor& descriptor, const Value& value) const override;
        /** The nearest int of float * scale; 0 for a stored value that is not a float. */
        Value fromStorage (const ParameterDescriptor& descriptor, const Value& stored) const override;

    private:
        float scale;
    };

    /** The digits after the point needed for a step of `step`: 0 from 1 up, 1 from 0.1, .., 8 from 1e-8, else 9. */
    static std::int32_t decimalDigitsFor (double step) noexcept;

    /** Makes the converters for `scale` quanta per unit. */
    QuantizedValueParameterDescriptorSupport (float scale, bool showPlus);

    /** Quanta per unit. */
    float getQuantum() const noexcept { return quantum; }

protected:
    /** The support's signed-or-not decimal converter. */
    DefaultParameterTextConverter quantizedTextConverter;
    /** The support's storage converter. */
    StorageConverter quantizedStorageConverter;

private:
    float quantum;
};

} // namespace Corvane
