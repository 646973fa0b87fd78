#pragma once

#include "Parameter/ModulatableIntParameterBase.h"
#include "Parameter/ParameterBaseWithValue.h"

namespace Corvane
{

/** An int parameter that the engine reads, with four-voice modulation. */
class IntParameter : public ModulatableIntParameterBase, public ParameterBaseWithValue<std::int32_t>
{
public:
    /** Makes an uninitialised parameter. */
    IntParameter() : ModulatableIntParameterBase (static_cast<ParameterBase&> (*this)) {}

    /** Stores the int (0 for another kind) and its image. */
    void storeValue (const Value& newValue) override;
    /** True. */
    bool isEngineParameter() const override;
    /** The stored int. */
    std::int32_t getStoredInt() const noexcept override { return value; }

    /** For a level in tenths of a dB: the linear gain of voice lane 0 with its modulation. */
    float getModulatedGain (const SoundingVoiceVector* voices) const;
    /** For a level in tenths of a dB: the linear gains of the four voice lanes with their modulation. */
    Float4 getModulatedGains4 (const SoundingVoiceVector* voices) const;
};

} // namespace Corvane
