/*
 * Defines the constant descriptions of the modulator owners; each block spans 128 source ids, for
 * example 311 to 438, both ends included.
 */
#include "Modulation/ModulatorOwnerKind.h"

namespace Corvane
{
const ModulatorOwnerKind ModulatorOwnerKind::performance { "Modulation Source Performance", "Modulation Target Performance", 311, 438, "Performance" };
const ModulatorOwnerKind ModulatorOwnerKind::program { "Modulation Source Program", "Modulation Target Program", 447, 574, "Program" };
// Shares the program's id block, so an id such as 450 does not by itself tell a track from a
// program.
const ModulatorOwnerKind ModulatorOwnerKind::track { "Modulation Source Track", "Modulation Target Track", 447, 574, "Track" };
const ModulatorOwnerKind ModulatorOwnerKind::patch { "Modulation Source Patch", "Modulation Target Patch", 575, 702, "Patch" };
const ModulatorOwnerKind ModulatorOwnerKind::voice { "Modulation Source Program Patch Voice", "Modulation Target Program Patch Voice", 703, 830,
                                                     "Voice" };
} // namespace Corvane
