/*
 * Translates between internal source ids and the type plus output index kept in storage. Two
 * constexpr rule functions state the numbering, one per direction, and fill lookup tables for the
 * low ids and types at compile time. The exported conversions check ranges, then index those
 * tables or do short arithmetic for the indexed blocks. A four-output source owns four
 * neighbouring ids, so id 320 is output 1 of the third performance modulator. Input without a
 * counterpart becomes Off.
 */
#include "Modulation/ModulationSourceIds.h"

#include "SubRate/Modulation/ModulationSource.pb.h"

#include <array>

namespace Corvane
{
using Source = ZubiProtocolMessage::ModulationSource;

namespace
{
/** A block of modulator outputs: its first id, first stored type and the last stored type that
    still counts as in range. */
struct ModulatorBlock
{
    std::int32_t firstId;
    std::int32_t firstType;
    // The range is wider than the ids available: a block has ids for 32 modulators, and later
    // types in the range convert to 0.
    std::int32_t lastType;
};

constexpr std::int32_t modulatorsPerBlock = 32;
// 128 ids per block, so the performance block covers 311 to 438 and the vector envelope follows at
// 439.
constexpr std::int32_t idsPerBlock = 4 * modulatorsPerBlock;
// Directly follows the last patch voice id, 703 + 127 = 830. It is also the size of the id table.
constexpr std::int32_t firstVoiceModelId = 831;

// In id order: performance, program, patch common, patch voice.
constexpr ModulatorBlock modulatorBlocks[] = {
    { 311, Source::PERFORMANCE_MODULATOR_FIRST, Source::PERFORMANCE_MODULATOR_FIRST + 8998 },
    { 447, Source::PROGRAM_MODULATOR_FIRST, Source::PROGRAM_MODULATOR_FIRST + 4998 },
    { 575, Source::PATCH_COMMON_MODULATOR_FIRST, Source::PATCH_COMMON_MODULATOR_FIRST + 9998 },
    { 703, Source::PATCH_VOICE_MODULATOR_FIRST, Source::PATCH_VOICE_MODULATOR_FIRST + 9998 },
};

// These two groups of four ids fill 439 to 446, the gap between the performance and program
// modulator blocks.
constexpr std::int32_t vectorEGFirstId = 439;
constexpr std::int32_t physicsFirstId = 443;

// Ids 243..255 in order; 0 where the id has no stored form of its own.
constexpr std::int32_t channelTypes[] = {
    Source::PITCH_BEND, Source::AFTERTOUCH, Source::POLY_AFTERTOUCH, Source::GATE, Source::GATE_PLUS_DAMPER,
    Source::NOTE_ON_TRIGGER, Source::NOTE_ON_TRIGGER_PLUS_DAMPER, Source::CHANNEL_NOTE_COUNT, Source::CHANNEL_VOICE_COUNT,
    Source::NOTE_NUMBER, Source::VELOCITY, Source::VELOCITY_EXP, Source::RELEASE_VELOCITY,
};

// Ids 268..276: the program's fixed macros; 274 (filter EG intensity) has no stored type.
constexpr std::int32_t programMacroTypes[] = {
    Source::PROGRAM_MACRO_ATTACK_TIME, Source::PROGRAM_MACRO_DECAY_TIME, Source::PROGRAM_MACRO_SUSTAIN_LEVEL,
    Source::PROGRAM_MACRO_RELEASE_TIME, Source::PROGRAM_MACRO_FILTER_FREQUENCY, Source::PROGRAM_MACRO_FILTER_RESONANCE,
    Source::OFF, Source::PROGRAM_MACRO_PITCH_LFO_AMOUNT, Source::PROGRAM_MACRO_PITCH_LFO_FREQUENCY,
};

constexpr bool inRange (std::int32_t value, std::int32_t first, std::int32_t last) noexcept { return value >= first && value <= last; }

// The numbering rules, spelled out once; the conversions read the tables built from them at
// compile time, since sources are converted at every routing read and every client lookup.
constexpr std::int32_t typeForIdByRule (std::int32_t id) noexcept
{
    switch (id)
    {
        case 1: return Source::TEMPO;
        case 2: return Source::PERFORMANCE_NOTE_COUNT;
        case 3: return Source::PERFORMANCE_VOICE_COUNT;
        case 309: return Source::POLY_LEGATO;
        case 310: return Source::PATCH_VOICE_COUNT;
        default: break;
    }
    // Controllers 1 to 119, unipolar and then bipolar: id 5 gives type 1, and id 124 gives type
    // 128.
    if (inRange (id, 5, 123))
        return id - 4;
    if (inRange (id, 124, 242))
        return id + 4;
    if (inRange (id, 243, 255))
        return channelTypes[id - 243];
    if (inRange (id, 256, 267))
        return Source::PERFORMANCE_MACRO_ASSIGNABLE_FIRST + id - 256;
    if (inRange (id, 268, 276))
        return programMacroTypes[id - 268];
    if (inRange (id, 277, 308))
        return Source::PROGRAM_MACRO_ASSIGNABLE_FIRST + id - 277;
    // Ids 439 to 442 collapse into one type, so the way back needs the output index as well.
    if (inRange (id, vectorEGFirstId, vectorEGFirstId + 3))
        return Source::PERFORMANCE_VECTOR_EG;
    if (inRange (id, physicsFirstId, physicsFirstId + 3))
        return Source::PERFORMANCE_ORRERY_PHYSICS;
    // Integer division drops the output: id 320 lies 9 past 311, and 9 / 4 = 2 gives the block's
    // first type + 2.
    for (const auto& block : modulatorBlocks)
        if (inRange (id, block.firstId, block.firstId + idsPerBlock - 1))
            return block.firstType + (id - block.firstId) / 4;
    if (id >= firstVoiceModelId)
        return Source::VOICE_MODEL_FIRST + (id - firstVoiceModelId) / 4;
    return Source::OFF;
}

// The inverse of typeForIdByRule. It works by subtraction, so the enum values within each group
// must be consecutive and in the same order as in channelTypes and programMacroTypes. The output
// index is not range-checked here.
constexpr std::int32_t idForTypeByRule (std::int32_t type, std::int32_t outputIndex) noexcept
{
    if (inRange (type, Source::UNIPOLAR_CC1, Source::UNIPOLAR_CC119))
        return type + 4;
    if (inRange (type, Source::BIPOLAR_CC1, Source::BIPOLAR_CC119))
        return type - 4;

    switch (type)
    {
        case Source::TEMPO: return 1;
        case Source::PERFORMANCE_NOTE_COUNT: return 2;
        case Source::PERFORMANCE_VOICE_COUNT: return 3;
        case Source::POLY_LEGATO: return 309;
        case Source::PATCH_VOICE_COUNT: return 310;
        case Source::PERFORMANCE_VECTOR_EG: return vectorEGFirstId + outputIndex;
        case Source::PERFORMANCE_ORRERY_PHYSICS: return physicsFirstId + outputIndex;
        default: break;
    }
    // These types take 243 to 249, the two channel counts 250 and 251, and note number to release
    // velocity 252 to 255.
    if (inRange (type, Source::PITCH_BEND, Source::NOTE_ON_TRIGGER_PLUS_DAMPER))
        return 243 + type - Source::PITCH_BEND;
    if (inRange (type, Source::NOTE_NUMBER, Source::RELEASE_VELOCITY))
        return 252 + type - Source::NOTE_NUMBER;
    if (type == Source::CHANNEL_NOTE_COUNT || type == Source::CHANNEL_VOICE_COUNT)
        return 250 + type - Source::CHANNEL_NOTE_COUNT;
    if (inRange (type, Source::PROGRAM_MACRO_ATTACK_TIME, Source::PROGRAM_MACRO_FILTER_RESONANCE))
        return 268 + type - Source::PROGRAM_MACRO_ATTACK_TIME;
    // Starts at 275 because 274 has no stored type.
    if (type == Source::PROGRAM_MACRO_PITCH_LFO_AMOUNT || type == Source::PROGRAM_MACRO_PITCH_LFO_FREQUENCY)
        return 275 + type - Source::PROGRAM_MACRO_PITCH_LFO_AMOUNT;
    if (inRange (type, Source::PERFORMANCE_MACRO_ASSIGNABLE_FIRST, Source::PERFORMANCE_MACRO_ASSIGNABLE_FIRST + 11))
        return 256 + type - Source::PERFORMANCE_MACRO_ASSIGNABLE_FIRST;
    if (inRange (type, Source::PROGRAM_MACRO_ASSIGNABLE_FIRST, Source::PROGRAM_MACRO_ASSIGNABLE_FIRST + 31))
        return 277 + type - Source::PROGRAM_MACRO_ASSIGNABLE_FIRST;

    for (const auto& block : modulatorBlocks)
        if (inRange (type, block.firstType, block.lastType))
        {
            const auto offset = 4 * (type - block.firstType) + outputIndex;
            // Output 3 of the 32nd modulator has offset 4 * 31 + 3 = 127, the last with an id.
            // Offset 128 would reach into the ids that follow the block.
            return offset < idsPerBlock ? block.firstId + offset : 0;
        }
    if (inRange (type, Source::VOICE_MODEL_FIRST, Source::VOICE_MODEL_FIRST + 9998))
        return firstVoiceModelId + 4 * (type - Source::VOICE_MODEL_FIRST) + outputIndex;
    return 0;
}

// One entry per id from 0 to 830. Ids that match no rule, such as 0 and 4, hold OFF.
constexpr auto idTypes = [] {
    std::array<std::int32_t, firstVoiceModelId> types {};
    for (std::int32_t id = 0; id < firstVoiceModelId; ++id)
        types[static_cast<std::size_t> (id)] = typeForIdByRule (id);
    return types;
}();

// Types below the modulator blocks: the id of output 0, and whether the output adds to it.
struct SmallType
{
    std::int16_t id;
    std::int16_t outputStep;
};

constexpr std::int32_t numSmallTypes = Source::PERFORMANCE_MODULATOR_FIRST;

constexpr auto smallTypes = [] {
    std::array<SmallType, numSmallTypes> ids {};
    for (std::int32_t type = 0; type < numSmallTypes; ++type)
    {
        const auto first = idForTypeByRule (type, 0);
        // The step is 440 - 439 = 1 for the vector envelope and 0 for a single-output type. A type
        // without an id keeps step 0, so it stays at 0 for every output.
        const auto step = first != 0 ? idForTypeByRule (type, 1) - first : 0;
        ids[static_cast<std::size_t> (type)] = { static_cast<std::int16_t> (first), static_cast<std::int16_t> (step) };
    }
    return ids;
}();

// The indexed types from 1000 on, by type / 10000: first and last type, first id, and how many
// ids the block holds.
struct TypeBlock
{
    std::int32_t firstType;
    std::int32_t lastType;
    std::int32_t firstId;
    std::int32_t numIds;
};

// The row number is the key: row n must hold the types that give n when divided by 10000, hence
// patch voice before patch common, unlike in modulatorBlocks. Ranges and first ids repeat those of
// modulatorBlocks, so both tables must change together.
constexpr TypeBlock typeBlocks[] = {
    { Source::PERFORMANCE_MODULATOR_FIRST, Source::PERFORMANCE_MODULATOR_FIRST + 8998, 311, idsPerBlock },
    { Source::PROGRAM_MODULATOR_FIRST, Source::PROGRAM_MODULATOR_FIRST + 4998, 447, idsPerBlock },
    { Source::PATCH_VOICE_MODULATOR_FIRST, Source::PATCH_VOICE_MODULATOR_FIRST + 9998, 703, idsPerBlock },
    { Source::PATCH_COMMON_MODULATOR_FIRST, Source::PATCH_COMMON_MODULATOR_FIRST + 9998, 575, idsPerBlock },
    { Source::VOICE_MODEL_FIRST, Source::VOICE_MODEL_FIRST + 9998, firstVoiceModelId, 4 * 9999 },
};
} // namespace

std::int32_t modulationSourceTypeForId (std::int32_t id) noexcept
{
    // Has to come first, since a negative id would pass the next test and turn into a huge index.
    if (id < 0)
        return Source::OFF;
    if (id < firstVoiceModelId)
        return idTypes[static_cast<std::size_t> (id)];
    return Source::VOICE_MODEL_FIRST + (id - firstVoiceModelId) / 4;
}

std::int32_t modulationSourceIdForType (std::int32_t type, std::int32_t outputIndex) noexcept
{
    // As unsigned, a negative output becomes a large number, so one comparison rejects both sides
    // of 0..3.
    if (static_cast<std::uint32_t> (outputIndex) > 3u || type < 0)
        return 0;
    if (type < numSmallTypes)
    {
        const auto& small = smallTypes[static_cast<std::size_t> (type)];
        // With step 0, output 2 of TEMPO still gives id 1 here; modulationSourceIdForStoredSource
        // is what turns such a pair into Off.
        return small.id + small.outputStep * outputIndex;
    }
    const auto blockIndex = static_cast<std::size_t> (type / 10000);
    if (blockIndex >= std::size (typeBlocks))
        return 0;
    const auto& block = typeBlocks[blockIndex];
    // The division only picks a row; numbers between two blocks still land in one and are rejected
    // here.
    if (type < block.firstType || type > block.lastType)
        return 0;
    const auto offset = 4 * (type - block.firstType) + outputIndex;
    return offset < block.numIds ? block.firstId + offset : 0;
}

bool isFourOutputSourceType (std::int32_t type) noexcept
{
    if (type == Source::PERFORMANCE_VECTOR_EG || type == Source::PERFORMANCE_ORRERY_PHYSICS)
        return true;
    // The type range decides, not whether an id exists: the 33rd modulator of a block counts as
    // four-output although it converts to 0.
    for (const auto& block : modulatorBlocks)
        if (inRange (type, block.firstType, block.lastType))
            return true;
    return inRange (type, Source::VOICE_MODEL_FIRST, Source::VOICE_MODEL_FIRST + 9998);
}

std::int32_t modulationSourceIdForStoredSource (std::int32_t type, std::int32_t outputIndex) noexcept
{
    if (outputIndex != 0 && ! isFourOutputSourceType (type))
        return 0;
    return modulationSourceIdForType (type, outputIndex);
}
} // namespace Corvane
