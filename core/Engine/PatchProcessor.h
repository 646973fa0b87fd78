#pragma once

#include <cstdint>

namespace Corvane
{
class ProgramPatchBase;
struct PatchSlotRecord;

/** A voice model's per-patch processor, built in a patch slot's buffer for patches whose model
    processes in patch slots: it runs once before and once after the voices of every block. */
class PatchProcessor
{
public:
    /** Built in place; destroyed in place. */
    virtual ~PatchProcessor() = default;
    /** The first-time preparation with the slot's record. */
    virtual void prepare (PatchSlotRecord& record) = 0;
    /** The step before the voices, with the tick it last ran. */
    virtual void processBeforeVoices (ProgramPatchBase& patch, PatchSlotRecord& record, std::uint32_t& lastTick) = 0;
    /** The step after the voices. */
    virtual void processAfterVoices (ProgramPatchBase& patch, PatchSlotRecord& record, std::int32_t trackEntry) = 0;
};
} // namespace Corvane
