#pragma once

#include "Parameter/ModulatableIntParameterBase.h"
#include "Parameter/ParameterBaseWithValue.h"

namespace Corvane
{

/** A switch parameter that the engine reads, with four-voice modulation. */
class BoolParameter : public ModulatableIntParameterBase, public ParameterBaseWithValue<bool>
{
public:
    /** Makes an uninitialised parameter. */
    BoolParameter() : ModulatableIntParameterBase (static_cast<ParameterBase&> (*this)) {}

    /** Stores 1 for a non-zero int and 0 otherwise, and its image. */
    void storeValue (const Value& newValue) override;
    /** True. */
    bool isEngineParameter() const override;
    /** 0 or 1. */
    std::int32_t getStoredInt() const noexcept override { return value ? 1 : 0; }
};

} // namespace Corvane
