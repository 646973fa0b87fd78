#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{
/** The start offset of a multisample velocity zone, values 0..8: 0 the normal start ("Off"), 1 to
    6 the additional start offsets, 7 the legato start and 8 the loop start. Which are offered
    follows the count N of extra start points of the zone's multisample: the loop start from N = 1,
    the legato start from N = 2, and min (6, N - 2) additional offsets. The texts number the
    offered start points in the order additional offsets, legato, loop. One descriptor serves one zone. */
class StartOffsetParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** The descriptor name of zone start offsets. */
    static constexpr const char* descriptorName = "MultiSample Set Velocity Zone Start Offset";

    /** Offers only "Off" until a multisample is known. */
    StartOffsetParameterDescriptor();

    /** Counts the start points of a multisample's type code N (-1: no multisample) and tells the
        listeners that the value list changed. */
    void setTypeCode (std::int32_t typeCode);

    /** The number of additional offsets offered. */
    std::int32_t getNumAdditionalOffsets() const noexcept { return additionalOffsets; }
    /** Whether the legato start is offered. */
    bool hasLegatoStart() const noexcept { return legato; }
    /** Whether the loop start is offered. */
    bool hasLoopStart() const noexcept { return loopOnly; }

    /** 0 always, 1..6 up to the count of additional offsets, 7 with legato, 8 with the loop start. */
    bool isValidValue (const Value& value) const override;
    /** The offered values in order. */
    bool getValidValues (std::vector<Value>& values) const override;
    /** "Off" or the ordinal of the start point. */
    std::string convertValueToText (const Value& value) const override;
    /** The value whose text this is; 0 otherwise. */
    Value convertTextToValue (const std::string& text) const override;
    /** The stored enum: 0, 10..15 for the additional offsets, 1 legato, 2 loop only. */
    Value convertValueToStorage (const Value& value) const override;
    /** The value of a stored enum; any number not listed reads as 0. */
    Value convertValueFromStorage (const Value& stored) const override;

    /** The stored number of a start offset kind. */
    static std::int32_t toStorage (std::int32_t kind) noexcept;
    /** The start offset kind of a stored number. */
    static std::int32_t fromStorage (std::int32_t stored) noexcept;
    /** "1st", "2nd", "3rd", then the number and "th". */
    static std::string ordinal (std::int32_t n);

private:
    std::int32_t additionalOffsets = 0;
    bool legato = false;
    bool loopOnly = false;
};
} // namespace Corvane
