/*
 * Turns positions inside blocks of the stored source enumeration into stored numbers and back, and
 * reads and writes the two source slots of a routing. Both index functions take their limits from
 * `lastOfBlock`, so a number from `indexedSource` goes back through `indexInSourceBlock`
 * unchanged. Input outside a block becomes OFF or nothing, so it cannot run into a neighbouring
 * block. The setters write an output in two places, and the getters prefer the embedded one.
 */
#include "Modulation/ModulationSourceNumbers.h"

namespace Corvane
{
using ZubiProtocolMessage::ModulationSource;

namespace
{
constexpr int firstController = 1;
constexpr int lastController = 119;

bool isController (int controller)
{
    return controller >= firstController && controller <= lastController;
}

// The last member of the block that starts at `first`, or OFF when `first` starts no block.
ModulationSource::Type lastOfBlock (ModulationSource::Type first)
{
    // Both ends of a block are inclusive. A member from the middle of a block also lands in the
    // default, so callers must pass the first one.
    switch (first)
    {
        case ModulationSource::UNIPOLAR_CC1: return ModulationSource::UNIPOLAR_CC119;
        case ModulationSource::BIPOLAR_CC1: return ModulationSource::BIPOLAR_CC119;
        case ModulationSource::PERFORMANCE_MACRO_ASSIGNABLE_FIRST: return ModulationSource::PERFORMANCE_MACRO_ASSIGNABLE_LAST;
        case ModulationSource::PROGRAM_MACRO_ASSIGNABLE_FIRST: return ModulationSource::PROGRAM_MACRO_ASSIGNABLE_LAST;
        case ModulationSource::PERFORMANCE_MODULATOR_FIRST: return ModulationSource::PERFORMANCE_MODULATOR_LAST;
        case ModulationSource::PROGRAM_MODULATOR_FIRST: return ModulationSource::PROGRAM_MODULATOR_LAST;
        case ModulationSource::PROGRAM_STEP_SEQ_LANE_FIRST: return ModulationSource::PROGRAM_STEP_SEQ_LANE_LAST;
        case ModulationSource::PATCH_VOICE_MODULATOR_FIRST: return ModulationSource::PATCH_VOICE_MODULATOR_LAST;
        case ModulationSource::PATCH_COMMON_MODULATOR_FIRST: return ModulationSource::PATCH_COMMON_MODULATOR_LAST;
        case ModulationSource::VOICE_MODEL_FIRST: return ModulationSource::VOICE_MODEL_LAST;
        default: return ModulationSource::OFF;
    }
}
} // namespace

int unipolarControllerSource (int controller)
{
    return isController (controller) ? ModulationSource::UNIPOLAR_CC1 + controller - firstController : ModulationSource::OFF;
}

int bipolarControllerSource (int controller)
{
    // Controller 10 gives 128 + 10 - 1 = 137.
    return isController (controller) ? ModulationSource::BIPOLAR_CC1 + controller - firstController : ModulationSource::OFF;
}

int indexedSource (ModulationSource::Type firstOfBlock, int index)
{
    const auto last = lastOfBlock (firstOfBlock);
    // The difference is the greatest index, not the count: the unipolar block takes 0 to 118, and
    // 119 gives OFF.
    if (last == ModulationSource::OFF || index < 0 || index > last - firstOfBlock)
        return ModulationSource::OFF;
    return firstOfBlock + index;
}

std::optional<int> indexInSourceBlock (ModulationSource::Type firstOfBlock, int sourceNumber)
{
    const auto last = lastOfBlock (firstOfBlock);
    if (last == ModulationSource::OFF || sourceNumber < firstOfBlock || sourceNumber > last)
        return std::nullopt;
    return sourceNumber - firstOfBlock;
}

void setRoutingSource (ZubiProtocolMessage::Modulation& routing, int sourceNumber, int outputIndex)
{
    // The mutable accessor creates the embedded message when it is absent, so a routing set to OFF
    // still has one.
    auto* source = routing.mutable_source();
    source->set_type (sourceNumber);
    source->set_output_index (outputIndex);
    routing.set_source_output_index (outputIndex);
}

void setRoutingIntensityModSource (ZubiProtocolMessage::Modulation& routing, int sourceNumber, int outputIndex)
{
    auto* source = routing.mutable_intensity_mod_source();
    source->set_type (sourceNumber);
    source->set_output_index (outputIndex);
    routing.set_intensity_mod_source_output_index (outputIndex);
}

int routingSourceOutput (const ZubiProtocolMessage::Modulation& routing)
{
    const int embedded = routing.source().output_index();
    // An embedded 0 cannot be told from an unset one: embedded 0 with a copy of 2 reads as 2.
    // Resetting an output to 0 therefore has to reset both fields.
    return embedded != 0 ? embedded : routing.source_output_index();
}

int routingIntensityModSourceOutput (const ZubiProtocolMessage::Modulation& routing)
{
    const int embedded = routing.intensity_mod_source().output_index();
    return embedded != 0 ? embedded : routing.intensity_mod_source_output_index();
}
} // namespace Corvane
