#pragma once

#include "Parameter/Value.h"

#include <boost/container/flat_set.hpp>

#include <cstdint>
#include <memory>

namespace ZubiProtocolMessage
{
class ControlTaper;
}

namespace Corvane
{
/** Shapes the travel of a knob or slider: maps a control position in 0..1 to a parameter value
    and back. It also carries the quantization steps that relative moves snap to. Tapers travel
    to the client inside the descriptor message and are rebuilt there. */
class ParameterControlTaper
{
public:
    /** The stretch of the travel around a result: the values and positions at both of its ends.
        The descriptor's snapping derives its step from this segment's slope. */
    struct Segment
    {
        Value lowValue;          ///< value at the low end
        float lowPosition = 0;   ///< position of the low end
        Value highValue;         ///< value at the high end
        float highPosition = 0;  ///< position of the high end
    };

    /** Positive snapping steps, ascending, without duplicates. */
    using Quantization = boost::container::flat_set<std::int32_t>;

    /** Destroys the taper. */
    virtual ~ParameterControlTaper();

    /** Writes the taper into its wire form. */
    virtual void toMessage (ZubiProtocolMessage::ControlTaper& message) const = 0;

    /** Replaces the taper's content by that of the message. */
    virtual void fromMessage (const ZubiProtocolMessage::ControlTaper& message) = 0;

    /** The value for a position; `scale` widens detents (1 everywhere in the system).
        Fills `segment` when it is not null. */
    virtual Value getValueForPosition (float position, float scale, Segment* segment) const = 0;

    /** The position in 0..1 for a value. */
    virtual float getPositionForValue (const Value& value) const = 0;

    /** The first quantization step at or above h, the last one when all are smaller, 1 when none. */
    std::int32_t lookupAtOrAbove (std::int32_t h) const noexcept;

    /** The quantization steps. */
    const Quantization& getQuantization() const noexcept { return quantization; }

    /** Adds a snapping step; steps of 0 or less are ignored. */
    void addQuantization (std::int32_t step);

    /** A taper built from its wire form, or an empty pointer when the message names no known kind. */
    static std::shared_ptr<ParameterControlTaper> createFromMessage (const ZubiProtocolMessage::ControlTaper& message);

protected:
    /** The snapping steps; derived tapers fill them in their constructors and readers. */
    Quantization quantization;
};
} // namespace Corvane
