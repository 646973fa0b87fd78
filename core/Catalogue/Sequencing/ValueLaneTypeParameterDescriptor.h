#pragma once

#include "Catalogue/Sequencing/SequencingChoiceLists.h"

#include <array>
#include <cstdint>

namespace Corvane
{
namespace SequencingChoices
{
/** The types of a step generator's value lane, stored as the field number of the lane message's
    case (none for "Off"); unknown stored values read as "Off". */
inline constexpr ChoiceList<zpm::RhythmicStepGeneratorLane::LaneCase, 12> valueLaneType {
    { "Off", "Zebrik", "TQ9", "Sample", "Pitch", "Step Sequencer", "Vector EG", "Volume", "Gate", "Shape", "Fixed Mod Pitch",
      "Fixed Mod Step Sequencer" },
    { 0, 50, 51, 55, 56, 57, 58, 59, 60, 61, 62, 63 }
};
} // namespace SequencingChoices

/** "Lane Types": the type of one value-lane slot. Each slot owns one, since which types it may
    take depends on the other slots of its list: "Off" is always valid, a type 1 to 11 only while
    it is marked available. */
class ValueLaneTypeParameterDescriptor : public ChoiceListParameterDescriptor<SequencingChoices::valueLaneType>
{
public:
    /** A descriptor with only "Off" available. */
    ValueLaneTypeParameterDescriptor();

    /** A value that is not an int, 0, or an available type 1 to 11. */
    bool isValidValue (const Value& value) const override;
    /** Marks the types of the bits 1 to 11 of `mask` available (the others not), then tells the
        listeners. */
    void setAvailability (std::uint32_t mask);
    /** True when the type may be chosen. */
    bool isAvailable (std::int32_t type) const noexcept;

private:
    std::array<std::uint8_t, 12> available {};
};
} // namespace Corvane
