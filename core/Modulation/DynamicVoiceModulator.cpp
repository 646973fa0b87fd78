/*
 * Runs one modulator for the voices of a chain of four-lane vectors, keeping its state in the
 * record each vector holds at the holder's list position. Blocks are built lazily: a record whose
 * type differs from the current one gets a new block at the next tick or note start. Note events
 * start, release or retrigger single lanes, while the tick starts lanes that were missed and then
 * processes whole vectors. Beside these, one shared block computes lane 0 alone and copies it to
 * the other lanes, so a voice in any lane can read it.
 */
#include "Modulation/DynamicVoiceModulator.h"

#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Performance/ChannelValues.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Voice/SoundingVoiceVector.h"

namespace Corvane
{
namespace
{
// Chooses what feeds the shared block at a note start: the channel's values where the vector has
// them, otherwise the vector itself, which is modulation data too.
const ModulationSourceData& channelDataOf (const SoundingVoiceVector& vector)
{
    if (const auto* channelValues = vector.getChannelValues())
        return *channelValues;
    return vector;
}

/** A step generator's block lends rows of the instrument's step-order pool to its sequences;
    they go back to the pool before the block is dropped or built again. */
void releaseStepOrders (std::int32_t type, ModulatorBaseSubRateParams* block) noexcept
{
    // The type has to be tested before the cast, because it alone tells which layout the block
    // has. Null is accepted, so records that never had a block can be passed.
    if (block != nullptr && (type == DynamicModulator::stepSequencerType || type == DynamicModulator::classicVectorEGType))
        static_cast<RhythmicStepGeneratorSubRateParams*> (block)->reset();
}
} // namespace

DynamicVoiceModulator::DynamicVoiceModulator (const char* name, ModulationContext* modulationContext, VoiceModulatorList* owningList,
                                              std::int32_t listPosition)
    : DynamicModulator (name, modulationContext), list (owningList), position (listPosition)
{
    // Raised ahead of completeConstruction, so that whatever it sets off already passes the ready
    // checks of getValuePair and the shared-state methods.
    ready = true;
    completeConstruction (ModulatorDescriptors::voiceModulatorType());
}

ModulatorBase* DynamicVoiceModulator::createTypedObject (std::int32_t type)
{
    auto* modulator = buildModulator (type, true);
    // Made here on the edit side, before the engine can build a shared block of the new type in it.
    if (modulator != nullptr && modulator->needsLargeStorage() && largeSharedStorage == nullptr)
        largeSharedStorage = std::make_unique<ModulatorBaseSubRateParams::LargeStorage>();
    return modulator;
}

// The block is returned whatever type it was built for, and is null until blockOf has filled the
// record. A negative position has no record and must not reach the lookup.
ModulatorBaseSubRateParams* DynamicVoiceModulator::getSubRateParams (const ModulationSourceData& data) const
{
    const auto* vector = data.getVoiceVector();
    const auto at = getListPosition();
    return vector != nullptr && at >= 0 ? vector->getModulatorRecord (at).block : nullptr;
}

ModulationSource::ValuePair DynamicVoiceModulator::getValuePair (const ModulationSourceData& data, std::int32_t outputIndex) const
{
    const auto* modulator = getTypedObject();
    // Tested before the voice vector, since active shared state replaces the per-voice values even
    // for data that has a vector.
    if (ready && modulator != nullptr && modulator->hasSharedState() && modulator->isSharedStateActive())
        return outputOf (sharedBlock, outputIndex);
    if (data.getVoiceVector() != nullptr)
        return outputOf (getSubRateParams (data), outputIndex);
    return ready ? outputOf (sharedBlock, outputIndex) : ValuePair {};
}

void DynamicVoiceModulator::aboutToReplaceTypedObject (ModulatorBase*)
{
    runOnEngineThread ([this]
    {
        // Goes by the type recorded when the block was built. Clearing type and pointer afterwards
        // makes the next shared update build a new block; the vectors' blocks stay until blockOf
        // finds their type outdated.
        releaseStepOrders (sharedBlockType, sharedBlock);
        sharedBlockType = -1;
        sharedBlock = nullptr;
    });
}

//==============================================================================
bool DynamicVoiceModulator::isProcessing() const { return enable.getStoredValue() != 0 && ! getSelectors().empty(); }

// Callers must have ruled out a negative list position, as it indexes the record directly.
ModulatorBaseSubRateParams* DynamicVoiceModulator::blockOf (SoundingVoiceVector& vector, ModulatorBase& modulator)
{
    auto& record = vector.getModulatorRecord (getListPosition());
    if (record.type != getType() || record.block == nullptr)
    {
        // Has to come first: the new block may be built in the same storage, and the rows lent to
        // the old one could then no longer be returned.
        releaseStepOrders (record.type, record.block);
        record.block = modulator.createSubRateParams (modulator.needsLargeStorage() ? record.largeStorage : record.storage);
        record.type = getType();
    }
    return record.block;
}

void DynamicVoiceModulator::startLaneOf (Voice& voice, ModulatorBase& modulator, ModulatorBaseSubRateParams& block)
{
    const auto at = getListPosition();
    if (auto* related = voice.findRelatedVoice(); related != nullptr && modulator.wantsVoiceHandover (voice))
    {
        // Only a block of the same type has the layout to continue from.
        const auto& other = related->getVoiceVector().getModulatorRecord (at);
        if (other.block != nullptr && other.type == getType())
        {
            // The related voice may sit in another vector and another lane, so its block and lane
            // are passed separately: a voice in lane 2 can continue from lane 0 elsewhere.
            modulator.startVoiceFrom (voice, block, *other.block, related->getLane(), at);
            return;
        }
    }
    modulator.prepareVoice (voice, block, at);
    modulator.startLane (voice.getVoiceVector(), block, voice.getLane());
}

void DynamicVoiceModulator::rebuildSharedBlock (const ModulationSourceData& data, ModulatorBase& modulator)
{
    releaseStepOrders (sharedBlockType, sharedBlock);
    sharedBlock = modulator.createSubRateParams (modulator.needsLargeStorage() ? static_cast<void*> (largeSharedStorage.get()) : &sharedStorage);
    sharedBlock->shared = true;
    sharedBlockType = getType();
    // Lane 0 is the only one started, because spreadSharedLaneZero overwrites the other three.
    if (modulator.hasSharedState())
        modulator.startLane (data, *sharedBlock, 0);
}

void DynamicVoiceModulator::zeroSharedOutputs() noexcept
{
    if (sharedBlock != nullptr)
        for (auto& output : sharedBlock->outputs)
            output = {};
}

// Needs an existing shared block. Lanes of 0.4, 0, 0, 0 become 0.4 in all four, for the value and
// its companion alike.
void DynamicVoiceModulator::spreadSharedLaneZero() noexcept
{
    for (auto& output : sharedBlock->outputs)
    {
        output.value.fill (output.value[0]);
        output.companion.fill (output.companion[0]);
    }
}

void DynamicVoiceModulator::updateSharedFromVoice (const ModulationSourceData& data, ModulatorBase& modulator)
{
    if (! ready)
        return;
    // Noted before the rebuild, which makes the types match. A block built just now has already
    // had its lane started, so only one that was current goes through processShared.
    const bool wasCurrent = sharedBlock != nullptr && sharedBlockType == getType();
    if (! wasCurrent)
        rebuildSharedBlock (data, modulator);
    if (! modulator.hasSharedState())
    {
        zeroSharedOutputs();
        return;
    }
    if (wasCurrent)
        modulator.processShared (data, *sharedBlock);
    spreadSharedLaneZero();
}

//==============================================================================
void DynamicVoiceModulator::resetSharedState (const ModulationSourceData& data)
{
    auto* modulator = getTypedObject();
    if (getPauser().isPaused() || ! ready || modulator == nullptr)
        return;
    // Rebuilds even when the type still matches, which discards the running state;
    // updateSharedState, by contrast, keeps a matching block.
    rebuildSharedBlock (data, *modulator);
}

void DynamicVoiceModulator::updateSharedState (const ModulationSourceData& data)
{
    auto* modulator = getTypedObject();
    if (getPauser().isPaused() || ! ready || modulator == nullptr)
        return;
    if (sharedBlock == nullptr || sharedBlockType != getType())
        rebuildSharedBlock (data, *modulator);
    // A disabled or unrouted holder gives zeros, but its block is kept and not advanced.
    if (! modulator->hasSharedState() || ! isProcessing())
    {
        zeroSharedOutputs();
        return;
    }
    modulator->process (data, *sharedBlock, { ModulatorBase::allOnes, 0, 0, 0 });
    spreadSharedLaneZero();
}

void DynamicVoiceModulator::updateVoiceVectors (SoundingVoiceVector* chain)
{
    auto* modulator = getTypedObject();
    const auto at = getListPosition();
    if (getPauser().isPaused() || modulator == nullptr || at < 0)
        return;

    // Read once, so that all passes over the chain decide alike.
    const bool processing = isProcessing();
    for (auto* vector = chain; vector != nullptr; vector = vector->getNextInChain())
    {
        if (vector->getModulatorRecord (at).type == getType() && vector->getModulatorRecord (at).block != nullptr)
            continue;
        // Runs even when the holder is not processing, so that each vector has a block of the
        // current type. Sounding voices are started afresh in it, as the former block's state has
        // another layout.
        auto* block = blockOf (*vector, *modulator);
        if (! processing)
            continue;
        for (std::int32_t lane = 0; lane < 4; ++lane)
            if (auto& voice = vector->getVoice (lane); voice.getState() == Voice::sounding)
            {
                modulator->prepareVoice (voice, *block, at);
                modulator->startLane (*vector, *block, lane);
            }
    }

    if (! processing)
    {
        for (auto* vector = chain; vector != nullptr; vector = vector->getNextInChain())
            if (auto* block = vector->getModulatorRecord (at).block)
                block->outputs[0] = {};
        return;
    }

    for (auto* vector = chain; vector != nullptr; vector = vector->getNextInChain())
    {
        // Dereferenced without a test because the first pass has given every vector its block.
        auto& block = *vector->getModulatorRecord (at).block;
        const auto& active = vector->getActiveLanes();
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            const auto l = static_cast<std::size_t> (lane);
            // Catches lanes that are active in the vector but not yet in the block, such as one
            // startVoice marked inactive while the holder was off. With vector lanes 0 and 1
            // active and only lane 0 active in the block, lane 1 is started here before both are
            // processed.
            if (active[l] != 0 && block.activeLanes[l] == 0 && vector->getVoice (lane).getState() == Voice::sounding)
            {
                modulator->prepareVoice (vector->getVoice (lane), block, at);
                modulator->startLane (*vector, block, lane);
            }
        }
        modulator->process (*vector, block, active);
    }
}

void DynamicVoiceModulator::startVoice (Voice& voice)
{
    auto* modulator = getTypedObject();
    if (getPauser().isPaused() || modulator == nullptr || getListPosition() < 0)
        return;

    auto& vector = voice.getVoiceVector();
    // Fetched before the processing test, so that a voice starting on an idle holder still finds a
    // block with zeros in its lane.
    auto& block = *blockOf (vector, *modulator);
    if (! isProcessing())
    {
        const auto lane = static_cast<std::size_t> (voice.getLane());
        // Lets updateVoiceVectors start this lane if processing resumes during the note. The
        // block's other lanes belong to other voices and are left untouched.
        block.activeLanes[lane] = 0;
        block.outputs[0].value[lane] = 0.0f;
        block.outputs[0].companion[lane] = 0.0f;
        return;
    }
    startLaneOf (voice, *modulator, block);
    updateSharedFromVoice (channelDataOf (vector), *modulator);
}

void DynamicVoiceModulator::releaseVoice (Voice& voice)
{
    auto* modulator = getTypedObject();
    if (getPauser().isPaused() || modulator == nullptr || getListPosition() < 0 || ! isProcessing())
        return;
    const auto& record = voice.getVoiceVector().getModulatorRecord (getListPosition());
    // An outdated block is skipped, not rebuilt: the new type has no running lane to release yet.
    if (record.block != nullptr && record.type == getType())
        modulator->releaseVoice (voice, *record.block);
}

void DynamicVoiceModulator::retriggerVoice (Voice& voice, bool legato)
{
    auto* modulator = getTypedObject();
    const auto at = getListPosition();
    if (getPauser().isPaused() || modulator == nullptr || at < 0 || ! isProcessing())
        return;
    const auto& record = voice.getVoiceVector().getModulatorRecord (at);
    if (record.block == nullptr || record.type != getType())
        return;
    // Handover follows the rule of startLaneOf, needing a related block of the same type, but the
    // voice's own block must exist already. Otherwise the voice retriggers from its own state.
    if (auto* related = voice.findRelatedVoice(); related != nullptr && modulator->wantsVoiceHandover (voice))
    {
        const auto& other = related->getVoiceVector().getModulatorRecord (at);
        if (other.block != nullptr && other.type == getType())
        {
            modulator->retriggerVoiceFrom (voice, *record.block, *other.block, related->getLane(), legato);
            return;
        }
    }
    modulator->retriggerVoice (voice, *record.block, legato);
}
} // namespace Corvane
