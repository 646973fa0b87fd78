#pragma once

#include <cstdint>

namespace Corvane
{
class ProgramPatchBase;
class VoiceStartInfo;

/** The voices one patch asks for when a note arrives: its start records, linked through the
    records' own links, and how many new voice vectors they need once the pool has estimated them. */
struct PatchRequest
{
    /** The patch that filled the records. */
    ProgramPatchBase* patch = nullptr;
    /** The first record, or null. */
    VoiceStartInfo* first = nullptr;
    /** The last record, or null. */
    VoiceStartInfo* last = nullptr;
    /** Records in the list. */
    std::int32_t recordCount = 0;
    /** New voice vectors the records need (set by the pool's capacity check). */
    std::int32_t vectorsNeeded = 0;
};
} // namespace Corvane
