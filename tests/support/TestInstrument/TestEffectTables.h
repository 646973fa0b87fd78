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
} // namespace Corvane::TestInstrument
