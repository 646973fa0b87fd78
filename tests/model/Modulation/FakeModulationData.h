#pragma once

// Voice and channel data that modulator tests set by hand: notes, keys, released lanes, the tempo
// clock's advance, the macro modifiers and the voice variation.

#include "Modulation/ModulationSourceData.h"
#include "Voice/SoundingVoiceVector.h"

namespace CorvaneTest
{
using namespace Corvane;

/** What both fakes answer. */
struct FakeModulationValues
{
    ModulationSourceData::IntLanes notes { 60, 60, 60, 60 };
    ModulationSourceData::FloatLanes keys { 60.0f, 60.0f, 60.0f, 60.0f };
    ModulationSourceData::IntLanes released {};
    std::uint64_t clockAdvance = 0;
    bool hasModifiers = false;
    MacroModifierValues modifiers;
    VoiceVariationValues variation;
    bool secondary = false;
};

/** A voice vector whose voices answer the values set. */
struct FakeVoices : SoundingVoiceVector, FakeModulationValues
{
    IntLanes getNoteNumbers() const override { return notes; }
    FloatLanes getFloatNoteNumbers() const override { return keys; }
    IntLanes getReleasedLanes() const override { return released; }
    std::uint64_t getTempoClockAdvance (std::int32_t) const override { return clockAdvance; }
    const MacroModifierValues* getMacroModifierValues() const override { return hasModifiers ? &modifiers : nullptr; }
    VoiceVariationValues getVoiceVariation() const override { return variation; }
    bool isSecondary() const override { return secondary; }
};

/** Channel data (no voice vector) that answers the values set in all lanes. */
struct FakeChannel : ModulationSourceData, FakeModulationValues
{
    Performance* getPerformance() const override { return nullptr; }
    IntLanes getNoteNumbers() const override { return notes; }
    FloatLanes getFloatNoteNumbers() const override { return keys; }
    std::uint64_t getTempoClockAdvance (std::int32_t) const override { return clockAdvance; }
    const MacroModifierValues* getMacroModifierValues() const override { return hasModifiers ? &modifiers : nullptr; }
    bool isSecondary() const override { return secondary; }
};

/** Storage for one block of any modulator type. */
struct BlockStorage
{
    alignas (std::max_align_t) std::byte bytes[ModulatorBaseSubRateParams::largeBlockSize] {};
};

constexpr ModulatorBaseSubRateParams::IntLanes allLanes { -1, -1, -1, -1 };
constexpr ModulatorBaseSubRateParams::IntLanes laneZero { -1, 0, 0, 0 };
} // namespace CorvaneTest
