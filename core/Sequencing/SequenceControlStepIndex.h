#pragma once

#include "Parameter/DynamicallyNullableObjectIndex.h"

namespace Corvane
{
class SequenceControl;

/** One of the four step indices of a sequence control. It follows a step of its lane's step
    list; with a fixed range (the master control) it has no list and ranges over 0 to 63. Every
    value passes the constraints of its control before it is stored. */
class SequenceControlStepIndex : public DynamicallyNullableObjectIndex
{
public:
    /** The highest step of a fixed range. */
    static constexpr std::int32_t fixedMaximum = 63;

    /** An index of `control`, at -1 until it follows a list (0 with a fixed range). */
    SequenceControlStepIndex (const char* name, SequenceControl& control, bool fixedRange);

    /** 0 with a fixed range, else -1 while the list is empty and 0 otherwise. */
    std::int32_t getMinIndex() const override;
    /** 63 with a fixed range, else the last step's index (never below the lowest value). */
    std::int32_t getMaxIndex() const override;
    /** Stores the value after the control's constraints (not while it follows its list). */
    void setValue (const Value& value, std::int32_t changeType) override;
    /** Follows inserted steps. */
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Follows removed steps. */
    void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Follows its step to its new place. */
    void objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder) override;

    /** True for the master control's indices. */
    bool hasFixedRange() const noexcept { return fixedRange; }

private:
    SequenceControl& control;
    bool fixedRange;
    bool following = false;
};
} // namespace Corvane
