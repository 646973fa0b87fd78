#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/ParameterTextConverter.h"

namespace Corvane
{
/** The wet share of an effect in percent; negative values (bipolar form) mean wet with inverted
    polarity. Always modulatable and engine synchronised, stored as the float percent. */
class WetDryPercentParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** "Dry", "Wet", "-Wet", or the wet and dry shares joined by ":". */
    class WetDryPercentParameterTextConverter : public ParameterTextConverter
    {
    public:
        /** 0 "Dry", 100 "Wet", -100 "-Wet", else v ":" (100 - |v|). */
        std::string valueToText (std::int32_t value) const override;
        /** "Dry", "Wet", "-Wet" in any case (blanks trimmed), else the leading integer; 50 when
            the text holds no number. */
        std::int32_t textToValue (const std::string& text) const override;

        /** The shared instance. */
        static const WetDryPercentParameterTextConverter& getInstance();
    };

    /** Makes a balance over `minimum`..`maximum` percent. */
    WetDryPercentParameterDescriptor (const char* name, std::int32_t minimum, std::int32_t maximum);

    /** 10. */
    std::int32_t getStepSize() const override;
};
} // namespace Corvane
