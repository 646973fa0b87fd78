/*
 * Runs a voice model's patch processor inside a buffer that each slot state owns and reuses from
 * patch to patch. The buffer is allocated first, initialise then builds the processor of the
 * record's model in it, and the before and after steps call that processor while the gate is open.
 * Without a buffer or a valid model there is no processor, and the steps do nothing for the patch.
 */
#include "Engine/PatchSlotProcessingState.h"

#include "Engine/PatchProcessor.h"
#include "Engine/PatchSlotManager.h"
#include "Performance/VoiceModelBase.h"
#include "Pool/PoolObject.h"
#include "Voice/VoiceModelManager.h"

#include <new>

namespace Corvane
{
PatchSlotProcessingState::~PatchSlotProcessingState()
{
    // The processor lives in the buffer, so it must be destroyed before the memory goes. The
    // delete has to name the same alignment as the allocation.
    destroyProcessor();
    if (buffer != nullptr)
        ::operator delete (buffer, std::align_val_t (64));
}

void PatchSlotProcessingState::allocateBuffer (const VoiceModelManager& registry)
{
    const auto size = registry.getMaxPatchSlotDataSize();
    if (size == 0 || buffer != nullptr)
        return;
    // Rounds up to a multiple of 64: 100 bytes become 128, and 64 stay 64.
    bufferSize = (size + 63) & ~static_cast<std::size_t> (63);
    buffer = ::operator new (bufferSize, std::align_val_t (64));
}

void PatchSlotProcessingState::destroyProcessor()
{
    // Ends the object's life without freeing its memory; the null afterwards keeps it from being
    // destroyed twice.
    if (processor != nullptr)
        processor->~PatchProcessor();
    processor = nullptr;
}

void PatchSlotProcessingState::initialise (const VoiceModelManager& registry, const PatchSlotRecord& record)
{
    // The old processor goes first, since the new one is built over the same bytes.
    destroyProcessor();
    modelIndex = record.modelIndex;
    if (buffer != nullptr && record.modelIndex >= 0 && record.modelIndex < registry.getNumVoiceModels())
        processor = registry.getVoiceModel (record.modelIndex).createPatchProcessor (buffer, record.modelIndex);
    started = false;
    prepared = false;
}

void PatchSlotProcessingState::clear()
{
    destroyProcessor();
    modelIndex = 0;
}

void PatchSlotProcessingState::processBeforeVoices (ProgramPatchBase& patch, PatchSlotRecord& record, bool gateOpen)
{
    // Runs on the first call after initialise even when the gate is closed.
    if (! started)
    {
        // Sets the last tick one behind the slot's stamp, so the two differ at the first step; a
        // stamp of 0 wraps to 4294967295.
        lastTick = record.tickStamp - 1;
        prepared = true;
        if (processor != nullptr)
            processor->prepare (record);
        started = true;
    }

    if (gateOpen && processor != nullptr)
        processor->processBeforeVoices (patch, record, lastTick);
}

void PatchSlotProcessingState::processAfterVoices (ProgramPatchBase& patch, PatchSlotRecord& record, bool gateOpen)
{
    if (gateOpen && processor != nullptr)
        processor->processAfterVoices (patch, record, record.trackIndex);
}

void PatchSlotProcessingState::addPoolReference (PoolObject* object)
{
    if (object != nullptr)
        object->addUse();
}

void PatchSlotProcessingState::releasePoolReference (PoolObject* object)
{
    // An object whose count is already 0 is left alone, so the count can't be taken below zero
    // here.
    if (object != nullptr && object->getUseCount() > 0)
        object->releaseUse (false);
}
} // namespace Corvane
