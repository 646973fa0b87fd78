#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"

namespace Corvane
{
class BasicParameterDescriptor;

/** The descriptor of the modulation amounts aimed at one parameter descriptor (its target, which
    owns it). Its range is symmetric: plus and minus the span of the target's modulation range,
    optionally limited. It also holds the target's modulation magnitude and its reciprocal, which
    parameters use to map their values into the normalised modulation domain. */
class ModulationIntensityParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes the intensity descriptor of `target`; null converters mean the target's.
        A range limit of 0 or less means none. */
    ModulationIntensityParameterDescriptor (const BasicParameterDescriptor& target,
                                            const ParameterTextConverter* textConverter,
                                            const ParameterStorageConverter* storageConverter,
                                            std::int32_t defaultIntensity, std::int32_t rangeLimit);

    /** Minus the span. */
    std::int32_t getMinInt() const override;
    /** Plus the span. */
    std::int32_t getMaxInt() const override;
    /** The target's step size. */
    std::int32_t getStepSize() const override;
    /** The target's unit. */
    std::string getUnitText() const override;
    /** NUMERIC_INT. */
    ParameterType getType() const override;
    /** False: intensities are not modulation targets. */
    bool canModulate() const override;

    /** The initial intensity of a new modulation routing. */
    virtual std::int32_t getDefaultIntensity() const;

    /** Recomputes the range from the target and tells the listeners. */
    void refreshRange();

    /** The intensity descriptor of `descriptor` (which may be null) with its own type, or null.
        The engine asks for it for every modulated value of every period: almost every intensity
        is of exactly this type, which an exact type check answers without a checked cast. */
    static const ModulationIntensityParameterDescriptor* of (const ParameterDescriptor* descriptor);

    /** The target descriptor. */
    const BasicParameterDescriptor& getTarget() const noexcept { return target; }
    /** The larger absolute value of the target's modulation limits. */
    std::int32_t getMagnitude() const noexcept { return magnitude; }
    /** 1 / magnitude, 0 when the magnitude is 0. */
    double getScale() const noexcept { return scale; }
    /** The target's modulation minimum times the scale. */
    float getTargetMinimumNormalised() const noexcept { return targetMinimumNormalised; }
    /** The target's modulation maximum times the scale. */
    float getTargetMaximumNormalised() const noexcept { return targetMaximumNormalised; }

private:
    std::int32_t rangeLimit;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t defaultIntensity;
    const BasicParameterDescriptor& target;
    std::int32_t magnitude = 0;
    double scale = 0.0;
    float targetMinimumNormalised = 0.0f;
    float targetMaximumNormalised = 0.0f;
    std::string ownName;
};

} // namespace Corvane
