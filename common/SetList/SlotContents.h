#pragma once

#include "Utility/Uuid.h"

#include <juce_core/juce_core.h>

#include <array>

namespace Corvane::Common
{
/** What one set-list slot holds: the performance's name as shown and its UUID. */
struct SlotContents
{
    /** The name shown in the slot. */
    juce::String name;
    /** The performance's UUID. */
    Uuid uuid;

    /** Equal when both name and UUID are. */
    bool operator== (const SlotContents& other) const { return name == other.name && uuid == other.uuid; }
    /** Differ in name or UUID. */
    bool operator!= (const SlotContents& other) const { return ! operator== (other); }
};

/** The number of slots of a set list, A1 to D16. */
inline constexpr int numSetListSlots = 64;

/** All slots of one set list, in slot order. */
using SetListSlots = std::array<SlotContents, numSetListSlots>;

/** The name shown for the default performance (a slot holding nothing else). */
inline constexpr const char* initPerformanceName = " Init Performance";

} // namespace Corvane::Common
