#pragma once

#include "ParameterRow.h"

#include <cstdint>
#include <vector>

namespace Corvane::TestInstrument
{
/** One effect type of the test instrument: its index in the catalogue's effect-type table (its
    name and identifier follow from it) and the rows of its parameter object. */
struct EffectTypeRows
{
    std::int32_t typeIndex = 0;
    const RowTable& (*rows)() = nullptr;
};

/** Every effect type the editor's effect models edit, by rising type index ("Orange Phase V2"
    shares the rows of "Orange Phase"). */
const std::vector<EffectTypeRows>& getEffectTypeRows();

/** The type index of "Parametric EQ". */
constexpr std::int32_t parametricEqType = 54;
/** The type index of "Halcyra", the reverb of a new performance. */
constexpr std::int32_t halcyraType = 52;

/** The type index of the wide test effect, which no catalogue type has. */
constexpr std::int32_t wideEffectType = 120;
/** The name the wide test effect is offered under. */
constexpr const char* wideEffectName = "Wide Test Effect";
/** Set in the test instrument's environment, it offers the wide test effect as well. */
constexpr const char* wideEffectVariable = "ZUBI_TEST_INSTRUMENT_WIDE_EFFECT";
/** The rows of an effect whose object, with "Enable" and "Wet/Dry", holds exactly 100 parameters
    that the editor's internal list of a slot assigns: two levels, then eight groups of twelve. */
const RowTable& getWideEffectRows();
} // namespace Corvane::TestInstrument
