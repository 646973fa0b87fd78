/*
 * Holds the state of four voices computed side by side and answers the modulation sources' queries
 * about them. Lane values and modulator storage belong to the vector, while channel, program and
 * performance values are reached through the owner patch, so without an owner those queries fall
 * back to null, zero or a centre value. Pressure is set at once when a lane starts and then glides
 * with each update. The reserved blocks have no destructor, so a reset has to carry them over and
 * the vector's destructor has to free them.
 */
#include "Voice/SoundingVoiceVector.h"

#include "Performance/ChannelValues.h"
#include "Performance/ChannelValuesBase.h"
#include "Performance/Program.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/VoiceModelBase.h"
#include "Performance/VoiceVariationSettings.h"
#include "Thread/TimeCounters.h"
#include "Voice/Voice.h"
#include "Voice/VoiceCluster.h"
#include "Voice/VoiceModelManager.h"
#include "Voice/VoicePoolServices.h"
#include "Voice/TimbreVoiceAllocator.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace Corvane
{
// Any earlier block is freed first and its contents are not kept. If the allocation throws, the
// block is left empty rather than pointing at freed memory.
void SoundingVoiceVector::ReservedBlock::reserve (std::size_t bytes, std::size_t alignment)
{
    release();
    // Rounds up to a whole number of alignment units: 100 bytes at 16 become 115 / 16 = 7 units,
    // so 112 bytes, while 96 stays 96.
    const auto rounded = (bytes + alignment - 1) / alignment * alignment;
    if (rounded == 0)
        return;
    data = ::operator new (rounded, std::align_val_t (alignment));
    size = rounded;
    alignmentUsed = alignment;
}

void SoundingVoiceVector::ReservedBlock::release() noexcept
{
    // Memory from the aligned operator new must be deleted with the same alignment, which is why
    // it is remembered. Clearing the pointer afterwards makes a second release harmless.
    if (data != nullptr)
        ::operator delete (data, std::align_val_t (alignmentUsed));
    data = nullptr;
    size = 0;
}

SoundingVoiceVector::SoundingVoiceVector (std::int32_t vectorIndex, const VoicePoolServices* systemServices)
    : system (systemServices), index (vectorIndex),
      modulatorStorage (std::make_unique<ModulatorBaseSubRateParams::Storage[]> (numModulatorSlots)),
      largeModulatorStorage (std::make_unique<ModulatorBaseSubRateParams::LargeStorage[]> (numModulatorSlots))
{
    // Each position gets a fixed place in both storage arrays. Only the addresses are set here;
    // the blocks are built later, and until then the record's block stays null.
    for (std::int32_t i = 0; i < numModulatorSlots; ++i)
    {
        modulatorRecords[static_cast<std::size_t> (i)].storage = &modulatorStorage[static_cast<std::size_t> (i)];
        modulatorRecords[static_cast<std::size_t> (i)].largeStorage = &largeModulatorStorage[static_cast<std::size_t> (i)];
    }
    // Needs the storage arrays to exist, because it points the lane block's modulator slots into
    // them.
    resetLanes();

    vectorState.self = this;
    threadNode.vector = this;
    // Mixing in the address gives vectors built at nearly the same moment different seeds. The
    // shared generator and lane 0 start from the same value.
    const auto seed = static_cast<std::uint32_t> (getTimeStampCounter() + (reinterpret_cast<std::uintptr_t> (this) >> 3));
    vectorState.sharedSeed = static_cast<std::int32_t> (seed);
    seedLanes (seed);

    // The voices come last, since each receives a reference to this vector, whose state is set up
    // by now. Vector 3 gets the voice indexes 12 to 15.
    for (std::int32_t lane = 0; lane < numLanes; ++lane)
        voices[static_cast<std::size_t> (lane)] = new Voice (*this, 4 * vectorIndex + lane);
}

void SoundingVoiceVector::seedLanes (std::uint32_t first) noexcept
{
    laneSeeds[0] = first;
    // The arithmetic wraps at 32 bits. Read as signed numbers, a first seed of 1 gives 1, -6, 29,
    // -146, and 0 gives 0, -1, 4, -21. Two neighbouring lanes can never be equal, as that would
    // need 6 times the seed, an even number, to equal the odd value -1.
    for (std::size_t lane = 1; lane < laneSeeds.size(); ++lane)
        laneSeeds[lane] = ~(laneSeeds[lane - 1] * 5u);
}

SoundingVoiceVector::~SoundingVoiceVector()
{
    for (auto* voice : voices)
        delete voice;
    laneBlock.voiceData.release();
    vectorState.vectorData.release();
    vectorState.binding.block.release();
}

void SoundingVoiceVector::allocateVoiceModelMemory()
{
    // The size is read at the time of the call, so models that raise the maximum must be known by
    // then. A repeated call replaces the block, and pointers into the old one become invalid.
    vectorState.vectorData.reserve (VoiceModelManager::getInstance().getMaxVoiceVectorDataSize(), 16);
}

void SoundingVoiceVector::markChanged() noexcept { vectorState.changeStamp = system != nullptr ? system->getStamp() : 0; }

std::int32_t SoundingVoiceVector::countVoicesInUse() const noexcept
{
    std::int32_t count = 0;
    for (const auto* voice : voices)
        count += voice->isInUse() ? 1 : 0;
    return count;
}

ModulationSourceData::FloatLanes SoundingVoiceVector::selectedGains (std::int32_t gainSet) const noexcept
{
    // Every value outside 0..3, negative ones included, means unity gain.
    if (gainSet >= 0 && gainSet < 4)
        return laneBlock.gainSets[static_cast<std::size_t> (gainSet)];
    return { 1.0f, 1.0f, 1.0f, 1.0f };
}

float SoundingVoiceVector::lanePressure (std::int32_t lane) const noexcept
{
    const auto l = static_cast<std::size_t> (lane & 3);
    if (gate[l] == 0)
        return 0.0f;
    const auto* voice = voices[l];
    const auto* cluster = voice->getCluster();
    auto* owner = vectorState.owner;
    auto* sounding = owner != nullptr ? owner->getSoundingTrackData() : nullptr;
    if (cluster == nullptr || sounding == nullptr)
        return 0.0f;
    // The cluster's note is used for the lookup, not the lane block's note, which is folded and
    // could name another key. It is range checked because it indexes a table of 128 keys.
    const auto note = cluster->getNote();
    return note >= 0 && note < 128 ? static_cast<float> (sounding->getTrackChannelValues().polyPressure[static_cast<std::size_t> (note)]) : 0.0f;
}

ModulationSourceData::FloatLanes SoundingVoiceVector::pressures() const noexcept
{
    return { lanePressure (0), lanePressure (1), lanePressure (2), lanePressure (3) };
}

// The lane's gate must already be on, otherwise the pressure read here is 0 and the lane would
// glide up from there.
void SoundingVoiceVector::startPressure (std::int32_t lane) noexcept
{
    const auto l = static_cast<std::size_t> (lane & 3);
    const auto value = lanePressure (lane);
    vectorState.pressureCurrent[l] = value;
    vectorState.pressureSmoothed[l] = value;
    vectorState.pressureCoefficient[l] = 1.0f;
}

void SoundingVoiceVector::updatePressure() noexcept
{
    // With all gates off the smoothed values stay where they are. While another lane's gate is on,
    // a lane with its gate off reads 0 and glides down to it.
    if ((gate[0] | gate[1] | gate[2] | gate[3]) == 0)
        return;
    auto& state = vectorState;
    for (std::int32_t lane = 0; lane < numLanes; ++lane)
    {
        const auto l = static_cast<std::size_t> (lane);
        const auto value = lanePressure (lane);
        const auto change = std::fabs (value - state.pressureCurrent[l]);
        if (change != 0.0f)
        {
            // The speed follows the size of the step between two targets, not the distance still
            // to go, and holds until the target changes again. From 40 to 41 the first update
            // gives 40.031744; from 40 to 60 the coefficient is 0.75 and the updates give 55, then
            // 58.75.
            state.pressureCoefficient[l] = change <= 2.0f ? 0.031744f : change <= 6.0f ? 0.1719f : 0.75f;
            state.pressureCurrent[l] = value;
        }
        state.pressureSmoothed[l] += (static_cast<double> (state.pressureCurrent[l]) - state.pressureSmoothed[l]) * static_cast<double> (state.pressureCoefficient[l]);
    }
}

ModulationSourceData::FloatLanes SoundingVoiceVector::getPolyAftertouch() const
{
    const auto& s = vectorState.pressureSmoothed;
    return { static_cast<float> (s[0]), static_cast<float> (s[1]), static_cast<float> (s[2]), static_cast<float> (s[3]) };
}

// Lane numbers wrap to 0..3. The gate is not among the copied values, and the target is marked
// active whatever the source lane was.
void SoundingVoiceVector::copyLane (std::int32_t targetLane, const SoundingVoiceVector& source, std::int32_t sourceLane) noexcept
{
    const auto t = static_cast<std::size_t> (targetLane & 3);
    const auto s = static_cast<std::size_t> (sourceLane & 3);
    auto& to = laneBlock;
    const auto& from = source.laneBlock;
    to.note[t] = from.note[s];
    to.secondNote[t] = from.secondNote[s];
    to.velocity[t] = from.velocity[s];
    to.releaseVelocity[t] = from.releaseVelocity[s];
    to.legato[t] = from.legato[s];
    to.uniformRandomA[t] = from.uniformRandomA[s];
    to.uniformRandomB[t] = from.uniformRandomB[s];
    to.bipolarRandomA[t] = from.bipolarRandomA[s];
    to.bipolarRandomB[t] = from.bipolarRandomB[s];
    to.voiceRandom[t] = from.voiceRandom[s];
    for (std::size_t set = 0; set < to.gainSets.size(); ++set)
        to.gainSets[set][t] = from.gainSets[set][s];
    to.pitch[t] = from.pitch[s];
    // The pan output's lane record and the lane's voice record move along.
    lanes[t] = source.lanes[s];
    modulationVoiceData.legatoMask[t] = source.modulationVoiceData.legatoMask[s];
    for (std::size_t row = 0; row < 4; ++row)
    {
        modulationVoiceData.vectorEGOutputs[row][t] = source.modulationVoiceData.vectorEGOutputs[row][s];
        vectorEGCornerVolumes[row][t] = source.vectorEGCornerVolumes[row][s];
    }
    vectorState.pressureCurrent[t] = source.vectorState.pressureCurrent[s];
    vectorState.pressureCoefficient[t] = source.vectorState.pressureCoefficient[s];
    vectorState.pressureSmoothed[t] = source.vectorState.pressureSmoothed[s];
    setLaneActive (targetLane, true);

    for (std::int32_t position = 0; position < numModulatorSlots; ++position)
    {
        auto& record = getModulatorRecord (position);
        const auto& other = source.getModulatorRecord (position);
        // Lane state can only be copied between blocks of one modulator type; at other positions
        // the target keeps what it has.
        if (record.block != nullptr && other.block != nullptr && record.type == other.type)
            record.block->copyLane (targetLane & 3, sourceLane & 3, *other.block);
    }

    // The rest of a lane's state (the oscillators' playback, for one) lives in the voice model's
    // own per-vector objects, which only the model can read.
    auto* model = vectorState.owner != nullptr ? vectorState.owner->getVoiceModel() : nullptr;
    // The objects below have a layout that only their own model knows, so both vectors must be
    // owned by patches that use the same model.
    if (model == nullptr || source.vectorState.owner == nullptr || source.vectorState.owner->getVoiceModel() != model)
        return;
    // The object and the state are optional and independent, so each is copied only where both
    // vectors have one.
    if (vectorState.voiceModelObject != nullptr && source.vectorState.voiceModelObject != nullptr)
        model->copyObjectLane (vectorState.voiceModelObject, targetLane & 3, source.vectorState.voiceModelObject, sourceLane & 3);
    if (vectorState.binding.state != nullptr && source.vectorState.binding.state != nullptr)
        model->copyStateLane (vectorState.binding.state, targetLane & 3, source.vectorState.binding.state, sourceLane & 3);
}

void SoundingVoiceVector::resetLanes() noexcept
{
    // Assigning a fresh lane block would overwrite the only pointer to the reserved memory, so it
    // is set aside and put back.
    auto voiceData = laneBlock.voiceData;
    laneBlock.voiceData = {};
    laneBlock = LaneBlock {};
    laneBlock.voiceData = voiceData;
    // The fresh slots have null state pointers and must be pointed at their storage again.
    for (std::int32_t i = 0; i < numModulatorSlots; ++i)
        laneBlock.modulatorSlots[static_cast<std::size_t> (i)].state = &modulatorStorage[static_cast<std::size_t> (i)];
    // Only the key is reset; the lane's gain, pan values and flags stay.
    for (auto& lane : lanes)
        lane.key = unsetKey;
    activeLanes = {};
    modulationVoiceData = {};
    vectorEGCornerVolumes = {};
    // Only the pointer is cleared; nothing is destroyed here.
    vectorState.voiceModelObject = nullptr;
}

// The shared path from owner patch to channel data. It is null without an owner or while the owner
// has no sounding track, and the queries that use it check for that.
const ModulationSourceData* SoundingVoiceVector::getTrackChannelData() const
{
    auto* owner = vectorState.owner;
    auto* sounding = owner != nullptr ? owner->getSoundingTrackData() : nullptr;
    return sounding != nullptr ? &sounding->getChannelData() : nullptr;
}

Performance* SoundingVoiceVector::getPerformance() const
{
    if (performance != nullptr)
        return performance;
    const auto* channel = getTrackChannelData();
    return channel != nullptr ? channel->getPerformance() : nullptr;
}

const ChannelValues* SoundingVoiceVector::getChannelValues() const
{
    const auto* channel = getTrackChannelData();
    return channel != nullptr ? channel->getChannelValues() : nullptr;
}

std::array<std::int32_t, 2> SoundingVoiceVector::getPositionControllers() const
{
    const auto* channel = getChannelValues();
    if (channel == nullptr)
        return { 64, 64 };
    return { channel->controllers[16].value, channel->controllers[17].value };
}

Track* SoundingVoiceVector::getOwningTrack() const
{
    const auto* channel = getTrackChannelData();
    return channel != nullptr ? channel->getOwningTrack() : nullptr;
}

std::int32_t SoundingVoiceVector::getProgramVoiceCount() const
{
    const auto* channel = getTrackChannelData();
    return channel != nullptr ? channel->getProgramVoiceCount() : 0;
}

std::int32_t SoundingVoiceVector::getPatchVoiceCount() const
{
    auto* owner = vectorState.owner;
    if (owner == nullptr)
        return 0;
    // Any voice of the vector leads to the timbre that keeps the patch's voices.
    for (const auto* voice : voices)
        if (const auto* cluster = voice->getCluster(); cluster != nullptr && cluster->allocator != nullptr)
            return cluster->allocator->countPatchVoices (*owner);
    return 0;
}

VoiceVariationSettings* SoundingVoiceVector::getPatchContext() const noexcept
{
    auto* patch = getProgramPatch();
    return patch != nullptr ? patch->getVoiceVariation() : nullptr;
}

const MacroModifierValues* SoundingVoiceVector::getMacroModifierValues() const
{
    auto* program = vectorState.owner != nullptr ? vectorState.owner->getProgram() : nullptr;
    return program != nullptr ? &program->getMacroModifiers().getValues() : nullptr;
}

ModulationSourceData::IntLanes SoundingVoiceVector::getReleasedLanes() const
{
    IntLanes released {};
    // The result is a bit mask: -1 has all bits set, so a lane's value can be selected by a
    // bitwise AND.
    for (std::size_t lane = 0; lane < 4; ++lane)
        released[lane] = voices[lane] != nullptr && voices[lane]->getState() == Voice::released ? -1 : 0;
    return released;
}

VoiceVariationValues SoundingVoiceVector::getVoiceVariation() const
{
    auto* settings = getPatchContext();
    if (settings == nullptr)
        return {};
    // The settings are percentages, so 50 becomes 0.5. Lane 0 of the modulated values stands for
    // the whole vector.
    const auto amount = [this] (const IntParameter& parameter) { return static_cast<float> (parameter.getModulatedIntValues (this)[0]) * 0.01f; };
    return { amount (settings->getMaster()), amount (settings->getLfo()), amount (settings->getEnvelope()) };
}
} // namespace Corvane
