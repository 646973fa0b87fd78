#pragma once

#include <cstdint>

namespace Corvane
{
/** Index of an effect group: 0 Pre FX, 1 Mod FX, 2 Delay, 3 Reverb. */
using EffectGroup = std::int32_t;

/** One selectable entry of an effect slot: a category ("... (All)") or one effect type. */
struct EffectTypeEntry
{
    /** Text shown in the selector. */
    const char* name = "";
    /** Canonical lower-case UUID text of the factory effect record that picking the entry loads. */
    const char* uuid = "";
};
} // namespace Corvane
