#pragma once

#include "Parameter/DynamicSizeObjectGroupBase.h"
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** "Value Lanes": at most six typed lane slots, within the owner's maximum per type, processed in
    the order of their types' priorities. */
class RhythmicStepGeneratorLaneList : public DynamicSizeObjectGroupBase
{
public:
    /** The most lanes. */
    static constexpr std::int32_t maxNumLanes = 6;

    /** An empty list whose lanes get `loopOnly`; no type allowed yet. */
    RhythmicStepGeneratorLaneList (const char* name, bool loopOnly);

    /** "RhythmicStepGeneratorLane". */
    const char* getChildTypeName() const override;
    /** The smallest of `requested`, the allowances left and the room left of the six. */
    std::int32_t getNumCreatableChildren (std::int32_t requested) const override;
    /** 6. */
    std::int32_t getMaxNumChildren() const override;
    /** An Off slot with the smallest lane index no other slot carries. */
    ServerObject* createChild (std::int32_t index) override;
    /** Renames, refreshes the offered types and the processing order. */
    void childrenAdded (std::int32_t index, std::int32_t count) override;
    /** Renames, refreshes the offered types and the processing order. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override;

    /** Sets how many lanes of a type 1 to 11 the owner allows. */
    void setMaxLanesOfType (std::int32_t type, std::int32_t count);
    /** Replaces the priorities of the types (lower runs earlier). */
    void setPriorities (const std::array<std::int32_t, 16>& newPriorities);
    /** Sorts the lane indices by their types' priorities, keeping list order between equals. */
    void rebuildProcessingOrder();
    /** Counts the lanes per type and offers each slot the types left, and its own. */
    void updateTypeAvailability();

    /** The slot at an index, or none. */
    DynamicRhythmicStepGeneratorLane* getLane (std::int32_t index) const;
    /** The list index of the `position`-th lane to process. */
    std::int32_t getProcessingIndex (std::int32_t position) const noexcept { return order[static_cast<std::size_t> (position & 15)]; }
    /** How many lanes of a type exist. */
    std::int32_t getNumLanesOfType (std::int32_t type) const noexcept;

private:
    bool loopOnly;
    std::array<std::int32_t, 12> maximum {};
    std::array<std::int32_t, 12> current {};
    std::array<std::int32_t, 16> priority {};
    std::array<std::int32_t, 16> order {};
    /** Lane indices given to slots created but not yet inserted. */
    std::uint32_t batchLaneIndices = 0;
};
} // namespace Corvane
