#pragma once

#include "Object/Object.h"

namespace Corvane
{
class ParameterBase;
}

namespace Corvane::TestInstrument
{
/** Keeps "Portamento Time" on the descriptor of the current "Portamento Type", so that its value
    reads in seconds for a constant time and in seconds per octave for a rate: a type change
    reassigns the descriptor, which clients hear as such. */
class PortamentoTimeUnit : private Object::Listener
{
public:
    /** Follows `type` and sets the descriptor of `time` for its current value. */
    PortamentoTimeUnit (ParameterBase& type, ParameterBase& time);
    /** Stops following the type. */
    ~PortamentoTimeUnit() override;

    PortamentoTimeUnit (const PortamentoTimeUnit&) = delete;
    PortamentoTimeUnit& operator= (const PortamentoTimeUnit&) = delete;

private:
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    void update();

    ParameterBase& type;
    ParameterBase& time;
};
} // namespace Corvane::TestInstrument
