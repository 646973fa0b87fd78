#pragma once

#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

#include <cmath>
#include <memory>

namespace Corvane
{

/** A pitch offset in cents shown in semitones with two decimals. Its modulation may reach beyond
    its own range, and the knob of its modulation intensity has break points at 2 and 12 semitones. */
template <int N>
class PitchTuneParameterDescriptorTemplate : public ScaledValueParameterDescriptor<N>
{
public:
    /** Semitones with two decimals and the unit "semitones". */
    class ParameterTextConverter : public DecimalNumberParameterTextConverter
    {
    public:
        /** A converter of cents; `showPlus` puts "+" before positive values. */
        explicit ParameterTextConverter (bool showPlus) : DecimalNumberParameterTextConverter (100, showPlus) {}
        /** "semitones". */
        std::string getUnitText() const override { return "semitones"; }
    };

    /** The intensity descriptor of a pitch tune, with an optional knob taper. */
    class PitchTuneModulationIntensityParameterDescriptor : public ModulationIntensityParameterDescriptor
    {
    public:
        /** The knob taper of a pitch intensity: fine near zero, a flat zone at an octave. */
        class ControlTaper : public PiecewiseLinearParameterControlTaper
        {
        public:
            /** Builds the taper for an intensity descriptor's span. */
            explicit ControlTaper (const ParameterDescriptor& intensity)
            {
                const auto span = intensity.getMaxValue().getInt();
                if (span > 200 && (span - 200) * 3.3333333 > 1000.0)
                    addSymmetricBreakPoints (0.4f, Value::makeInt (200), 0.0f);
                if (span > 1200)
                {
                    const double w = ((span - 1200) * 0.4 + 1004.0 + (span - 2400) * 0.02) / (span - 200);
                    addSymmetricBreakPoints (static_cast<float> (w >= 0.8 ? w : 0.8), Value::makeInt (1200), 0.02f);
                }
                addSymmetricBreakPoints (1.0f, Value::makeInt (span), 0.0f);
                for (auto step : { 1, 5, 10, 50, 100, 1200 })
                    addQuantization (step);
            }
        };

        /** Makes the intensity descriptor of `target`, with its taper unless `withTaper` is false. */
        PitchTuneModulationIntensityParameterDescriptor (const BasicParameterDescriptor& target, std::int32_t rangeLimit, bool withTaper)
            : ModulationIntensityParameterDescriptor (target, nullptr, nullptr, 0, rangeLimit)
        {
            if (withTaper)
                taper = std::make_unique<ControlTaper> (*this);
        }

        /** The knob taper, or null for a linear knob. */
        const ParameterControlTaper* getControlTaper() const override { return taper.get(); }

    private:
        std::unique_ptr<ControlTaper> taper;
    };

    /** Makes a pitch descriptor; all limits are in cents. A range limit of 0 or less means none;
        a taper switch of 1 leaves the intensity knob linear. */
    PitchTuneParameterDescriptorTemplate (const char* name, float minimum, float maximum,
                                          float modulationMinimum, float modulationMaximum,
                                          bool modulatable, float intensityRangeLimit, int intensityTaperSwitch)
        : ScaledValueParameterDescriptor<N> (name, minimum, maximum, false, true),
          modulationMinimum (static_cast<std::int32_t> (std::lroundf (modulationMinimum))),
          modulationMaximum (static_cast<std::int32_t> (std::lroundf (modulationMaximum))),
          pitchTextConverter (this->modulationMinimum < 0)
    {
        this->setTextConverter (&pitchTextConverter);
        if (modulatable)
        {
            const auto limit = intensityRangeLimit > 0.0f ? static_cast<std::int32_t> (std::lroundf (intensityRangeLimit)) : 0;
            this->setIntensityDescriptor (std::make_unique<PitchTuneModulationIntensityParameterDescriptor> (*this, limit, intensityTaperSwitch != 1));
        }
    }

    /** The lower limit of the modulated value. */
    std::int32_t getModulationMinInt() const override { return modulationMinimum; }
    /** The upper limit of the modulated value. */
    std::int32_t getModulationMaxInt() const override { return modulationMaximum; }
    /** 100: one semitone per step. */
    std::int32_t getStepSize() const override { return 100; }

private:
    std::int32_t modulationMinimum;
    std::int32_t modulationMaximum;
    ParameterTextConverter pitchTextConverter;
};

} // namespace Corvane
