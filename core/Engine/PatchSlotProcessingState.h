#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Corvane
{
class PatchProcessor;
class PatchSlotManager;
class PoolObject;
class ProgramPatchBase;
class VoiceModelManager;
struct PatchSlotRecord;

/** The processing state of one patch slot: the voice model's per-patch processor, built in the
    slot's own aligned buffer, and whether it has run its first-time preparation. Engine side only. */
class alignas (64) PatchSlotProcessingState
{
public:
    /** A state without buffer or processor. */
    PatchSlotProcessingState() = default;
    /** Destroys the processor and frees the buffer. */
    ~PatchSlotProcessingState();

    PatchSlotProcessingState (const PatchSlotProcessingState&) = delete;
    PatchSlotProcessingState& operator= (const PatchSlotProcessingState&) = delete;

    /** A 64-byte aligned buffer of the registry's largest processor size rounded up to 64; none
        when that size is 0. */
    void allocateBuffer (const VoiceModelManager& registry);
    /** The record's model builds its processor in the buffer; "started" is cleared. */
    void initialise (const VoiceModelManager& registry, const PatchSlotRecord& record);
    /** Model index 0, no processor. */
    void clear();
    /** The first call after `initialise` prepares the processor; then, while the gate is open,
        the processor's before-voices step. */
    void processBeforeVoices (ProgramPatchBase& patch, PatchSlotRecord& record, bool gateOpen);
    /** While the gate is open, the processor's after-voices step. */
    void processAfterVoices (ProgramPatchBase& patch, PatchSlotRecord& record, bool gateOpen);

    /** Whether the preparation ran. */
    bool isStarted() const noexcept { return started; }
    /** The tick the processor last ran. */
    std::uint32_t getLastTick() const noexcept { return lastTick; }
    /** The model whose processor occupies the state. */
    std::int32_t getModelIndex() const noexcept { return modelIndex; }
    /** The processor, or null. */
    PatchProcessor* getProcessor() const noexcept { return processor; }
    /** The buffer, or null. */
    void* getBuffer() const noexcept { return buffer; }
    /** The buffer's size. */
    std::size_t getBufferSize() const noexcept { return bufferSize; }

    /** Counts one more user of a pooled object (none for null). */
    static void addPoolReference (PoolObject* object);
    /** Counts one user less unless none is left; the last one hands the object back to its pool. */
    static void releasePoolReference (PoolObject* object);

private:
    void destroyProcessor();

    bool started = false;
    std::uint32_t lastTick = 0;
    bool prepared = false;
    std::int32_t modelIndex = 0;
    PatchProcessor* processor = nullptr;
    void* buffer = nullptr;
    std::size_t bufferSize = 0;
};
} // namespace Corvane
