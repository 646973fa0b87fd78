#pragma once

#include <cstdint>
#include <functional>

namespace Corvane::CommonProduct
{
/** Randomizes a part of the instrument's current sound, chosen by a target code of the user
    interface. */
class RandomizerBase
{
public:
    /** Destroys the randomizer. */
    virtual ~RandomizerBase() = default;

    /** Randomizes the target's scope with these settings, then runs `completion` (when given) on
        the same thread, whatever the outcome. */
    virtual void randomize (std::uint32_t targetCode, std::int32_t layerIndex, float fxModKnobValuesScalePercent,
                            float modulationIntensitiesScalePercent, bool randomizeFxEnables, float speedScalePercent,
                            std::function<void()> completion) = 0;
};
} // namespace Corvane::CommonProduct
