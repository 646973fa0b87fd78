#pragma once

#include "Mixer/AudioBlock.h"

namespace Corvane
{
class ProductContext;

/** The product's processing of the main output: what it renders into the main output buffer and
    which of the two gains the main output applies. */
class MainOutputProcessor
{
public:
    /** Destroys the processor. */
    virtual ~MainOutputProcessor() = default;

    /** Called once, in the first period, with the parameter block. */
    virtual void initialise (float* parameters) = 0;
    /** Renders into the main output buffer once per period. */
    virtual void render (ProductContext& product, float* parameters, AudioBlock& buffer) = 0;

    /** Moves `currentGain` towards `target` by 1/256 of the difference per frame and scales both
        samples of each frame by it. */
    void applyGainRamp (float target, AudioBlock& buffer) noexcept;

    /** True when the product's gain (word 0) applies. */
    bool gainEnabled = false;
    /** True when the Master Volume gain (word 1) applies and Master Volume messages are heard. */
    bool masterVolumeEnabled = false;
    /** The gain ramp's state. */
    double currentGain = 0.0;
};
} // namespace Corvane
