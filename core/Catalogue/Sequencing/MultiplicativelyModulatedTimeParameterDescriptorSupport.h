#pragma once

#include "Catalogue/Sequencing/QuantizedValueParameterDescriptorSupport.h"

namespace Corvane
{

/** The text converters of time descriptors: seconds for ranges reaching one second, else milliseconds. */
class MultiplicativelyModulatedTimeParameterDescriptorSupport
{
public:
    /** Seconds, unit "sec". */
    class SecondsTextConverter : public QuantizedValueParameterDescriptorSupport::DefaultParameterTextConverter
    {
    public:
        /** A converter for `quantaPerSecond`. */
        explicit SecondsTextConverter (float quantaPerSecond) : DefaultParameterTextConverter (quantaPerSecond, false) {}
        /** "sec". */
        std::string getUnitText() const override { return "sec"; }
    };

    /** Milliseconds, unit "ms". */
    class MillisecondsTextConverter : public QuantizedValueParameterDescriptorSupport::DefaultParameterTextConverter
    {
    public:
        /** A converter for `quantaPerSecond`. */
        explicit MillisecondsTextConverter (float quantaPerSecond) : DefaultParameterTextConverter (quantaPerSecond * 0.001f, false) {}
        /** "ms". */
        std::string getUnitText() const override { return "ms"; }
    };

    /** Makes both converters. */
    explicit MultiplicativelyModulatedTimeParameterDescriptorSupport (float quantaPerSecond)
        : seconds (quantaPerSecond), milliseconds (quantaPerSecond)
    {
    }

protected:
    /** Seconds. */
    SecondsTextConverter seconds;
    /** Milliseconds. */
    MillisecondsTextConverter milliseconds;
};

} // namespace Corvane
