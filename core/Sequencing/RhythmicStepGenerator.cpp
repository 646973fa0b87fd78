/*
 * Runs a timing lane, a master sequence and a list of value lanes for four voice lanes at a time.
 * Each sub-rate tick either restarts a lane's sequences on a trigger or ticks the ones already
 * running. A restart gives note starts to all parts first, and then begins afresh or takes over
 * the state of a running predecessor block. Step positions, timing and random state sit in the
 * params block, which has to pass through resetBlock before its first tick. Loading a message or
 * adding a lane changes the tree, so both rebuild the processing order and hand out the master
 * sequence control again.
 */
#include "Sequencing/RhythmicStepGenerator.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/Sequencing/RhythmicStepGeneratorDurationParameterDescriptor.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Database/SoundDatabase.pb.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Sequencing/PulseWidthLane.h"
#include "Sequencing/VeskLane.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

const std::array<std::int32_t, 16> RhythmicStepGenerator::priorityTableA { 9, 8, 7, 6, 5, 0, 1, 3, 4, 2, 0, 0, 0, 0, 0, 0 };

RhythmicStepGenerator::RhythmicStepGenerator (const char* name, std::int32_t ticks, ModulationContext* context, bool loopOnly,
                                              bool withTriggerAtNoteOn)
    : ModulatorWithTriggerBase (name, ticks, context, withTriggerAtNoteOn),
      masterControl ("Master Control", loopOnly),
      timingLane ("Timing Lane", this, loopOnly),
      valueLanes ("Value Lanes", loopOnly)
{
    addParameter (useMaster, "Use Master", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addChild (&masterControl);
    addChild (&timingLane);
    addChild (&valueLanes);
    // The lane list is still empty, so only the timing lane is linked here. Value lanes get their
    // link in addLaneOfType or at the end of readFromMessage.
    linkMasterSequenceControl();
    enableMasterDurationForMode (timingLane.getMode());
    // The result is dropped on purpose: the call builds the shared pool now, so its rows are not
    // allocated when the first block is created.
    getRandomStepOrders();
}

RandomStepOrderPool& RhythmicStepGenerator::getRandomStepOrders()
{
    // The size is fixed by the first call and shared by all generators. With 80 voices it is (80 /
    // 2) * 8 = 320 rows; the max with 0 keeps a negative voice count from becoming a negative row
    // count.
    static RandomStepOrderPool orders (RandomStepOrderPool::rowsForVoices (std::max (SynthLimits::getMaxNumVoices(), 0)));
    return orders;
}

bool RhythmicStepGenerator::isNoteReleased (const SoundingVoiceVector*, std::int32_t, const RhythmicStepGeneratorSubRateParams&) const
{
    return false;
}

void RhythmicStepGenerator::onStepChange (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams&) {}

ParameterDescriptor* RhythmicStepGenerator::getStepTimeDescriptor() const { return &WaveSequencingDescriptors::stepTime(); }

std::int32_t RhythmicStepGenerator::getFixedCost() const { return 1000; }

const std::int32_t* RhythmicStepGenerator::getDatabaseDataTypes() const
{
    // Answered here from each owner's one data type, so that no owner lists nothing and is refused
    // by the library; the lists are constant, so any thread may read them.
    using Lists = std::array<std::array<std::int32_t, 2>, zpm::SoundDatabase::DataType_ARRAYSIZE>;
    // Entry 5 is { 5, 0 }: the type, then the 0 that ends the list. Static storage keeps the
    // returned pointer valid after the call.
    static constexpr Lists lists = [] {
        Lists made {};
        for (std::size_t type = 0; type < made.size(); ++type)
            made[type] = { static_cast<std::int32_t> (type), 0 };
        return made;
    }();
    const auto type = getDatabaseDataType();
    // Type 0 and types beyond the table have no list here and take the base class's answer; the
    // test also keeps the index below in range.
    if (type <= 0 || type >= static_cast<std::int32_t> (lists.size()))
        return ServerObject::getDatabaseDataTypes();
    return lists[static_cast<std::size_t> (type)].data();
}

bool RhythmicStepGenerator::needsLargeStorage() const { return true; }

ModulatorBaseSubRateParams* RhythmicStepGenerator::createSubRateParams (void* storage)
{
    // createInLarge and the true from needsLargeStorage belong together: change one and the
    // storage handed in no longer fits the way the block is built.
    auto* params = ModulatorBaseSubRateParams::createInLarge<RhythmicStepGeneratorSubRateParams> (storage);
    resetBlock (*params, &getRandomStepOrders());
    return params;
}

void RhythmicStepGenerator::resetBlock (RhythmicStepGeneratorSubRateParams& params, RandomStepOrderPool* pool) const
{
    // A null pool keeps the one the block already has. The pool is set before the reset because
    // resetting a block is what gives its lent rows back.
    if (pool != nullptr)
        params.pool = pool;
    params.reset();
    // Written after the reset, so that these values stand whatever the reset clears.
    // startSequences later compares the generator pointer to decide whether a predecessor may be
    // continued.
    params.generator = this;
    params.generatorKind = getGeneratorKind();
}

//==============================================================================
template <typename Function>
void RhythmicStepGenerator::forEachValueLane (Function&& function)
{
    // Visits the lanes in processing order, not in slot order, and passes over Off slots and slots
    // without an object. The count is read once, so the function must not add or remove lanes.
    const auto n = valueLanes.getNumChildren();
    for (std::int32_t position = 0; position < n; ++position)
        if (auto* slot = valueLanes.getLane (valueLanes.getProcessingIndex (position)))
            if (slot->getType() != RhythmicStepGeneratorLaneType::off)
                if (auto* lane = slot->getTypedObject())
                    function (*lane);
}

bool RhythmicStepGenerator::isAnyLanePaused() const
{
    // One paused slot of any type is enough, because the lanes share one timing lane and are held
    // together.
    for (std::int32_t i = 0; i < valueLanes.getNumChildren(); ++i)
        if (auto* slot = valueLanes.getLane (i); slot != nullptr && slot->isPaused())
            return true;
    return false;
}

void RhythmicStepGenerator::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask)
{
    // A performance's generator runs on source data that is no voice vector: its lanes get none.
    processSubRateTick (data.getVoiceVector(), static_cast<RhythmicStepGeneratorSubRateParams&> (block), mask);
}

void RhythmicStepGenerator::onLaneTriggered (const ModulationSourceData& data, RhythmicStepGeneratorSubRateParams& block, std::int32_t lane)
{
    // The base class handles the trigger before the sequences restart, so the restart works on a
    // block that already reflects it.
    ModulatorWithTriggerBase::onLaneTriggered (data, block, lane);
    restartSequences (data.getVoiceVector(), block, lane);
}

void RhythmicStepGenerator::processSubRateTick (const SoundingVoiceVector* voices, RhythmicStepGeneratorSubRateParams& params, const Mask& active)
{
    params.self = &params;

    for (std::int32_t lane = 0; lane < 4; ++lane)
    {
        const auto i = static_cast<std::size_t> (lane);
        // An inactive lane is not even tested for a trigger, so its state stays as it is.
        if (active[i] == 0)
            continue;

        // Without a voice vector there is nothing to detect a trigger on; such a block is started
        // through onLaneTriggered instead.
        if (voices != nullptr && getTrigger().detectTrigger (*voices, params, lane))
        {
            restartSequences (voices, params, lane);
            // The restart has already put every lane on its first step. Ticking as well would take
            // one tick off that step.
            continue;
        }

        // A lane that has not been triggered stays idle; restartSequences sets this entry, or
        // startSequences copies it from a predecessor.
        if (params.triggeredLanes[i] != 0)
            advanceWithoutTrigger (voices, lane, params);
    }
}

void RhythmicStepGenerator::advanceWithoutTrigger (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // A pause freezes the timing lane and all value lanes alike, so they stay in step. Triggers
    // are tested before this point and still restart a paused generator.
    if (isAnyLanePaused())
        return;

    // The timing lane goes first, so that a step change made in its tick is in place before the
    // value lanes tick.
    timingLane.tick (voices, lane, params);
    forEachValueLane ([&] (RhythmicStepGeneratorLaneBase& l) { l.tick (voices, lane, params); });
}

void RhythmicStepGenerator::restartSequences (const SoundingVoiceVector* voices, RhythmicStepGeneratorSubRateParams& params, std::int32_t lane)
{
    // The & 3 keeps the index inside the four lanes, so lane 5 would use entry 1. The entry is a
    // mask, hence all bits set and not just 1.
    params.triggeredLanes[static_cast<std::size_t> (lane & 3)] = allOnes;
    // All parts get their note start before any sequence starts, as starting already reads and
    // fills the position records.
    prepareSequences (voices, lane, params);
    // Not forced, so a running predecessor may be continued.
    startSequences (voices, lane, params, false);
}

void RhythmicStepGenerator::prepareSequences (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    masterControl.getSequenceControl().handleNoteStart (voices, lane, params);
    timingLane.noteStart (voices, lane, params);
    forEachValueLane ([&] (RhythmicStepGeneratorLaneBase& l) { l.noteStart (voices, lane, params); });
}

void RhythmicStepGenerator::startSequences (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                            bool force)
{
    // Clearing the marks makes each sequence start as if for the first time; it has to happen
    // before the step lists are started below.
    if (force)
        for (auto& record : params.records)
            record.started = 0;

    const auto* predecessor = params.predecessor;
    // A predecessor is continued only if it belongs to the same generator and is running. One with
    // this block's own instance tag must also have a predecessor itself, and a forced start never
    // continues.
    const bool fresh = predecessor == nullptr || predecessor->generator != params.generator || predecessor->running == 0
                       || (predecessor->instanceTag == params.instanceTag && predecessor->predecessor == nullptr) || force;

    if (fresh)
    {
        // The master record is filled before the lanes start, since they hold a pointer to the
        // master sequence control. getStartStep writes the first step straight into the record.
        auto& control = masterControl.getSequenceControl();
        auto& master = params.getRecord (RhythmicStepGeneratorSubRateParams::masterSlot);
        control.getStartStep (voices, lane, params, nullptr, false, &master.step, nullptr);
        master.repeatsLeft = SequencePositionRecord::repeatsFromCount (SequenceControl::modulated (control.getLoopRepeatCountParameter(), voices, lane));
        master.running = 1;

        // Here the timing lane comes last, unlike in the tick and in the note starts.
        forEachValueLane ([&] (RhythmicStepGeneratorLaneBase& l) { l.startSequence (voices, lane, params, force); });
        timingLane.startSequence (voices, lane, params, force);
    }
    else
    {
        // Only voice lane 0 is taken over: the trigger mask and random word below are copied for
        // index 0 alone.
        params.copyLane (0, 0, *predecessor);
        // Any non-zero mask becomes a full one.
        params.triggeredLanes[0] = predecessor->triggeredLanes[0] != 0 ? allOnes : 0;
        // Carrying the random word over lets the new block go on in the predecessor's random
        // series and not repeat its own.
        params.randomState[0] = predecessor->randomState[0];
        params.stepChangeCounter = predecessor->stepChangeCounter;
        for (std::size_t i = 0; i < params.records.size(); ++i)
        {
            // A lent row belongs to one record only. If this record holds row 12 and the
            // predecessor's row 40, it takes the other's position but keeps 12; otherwise two
            // records would use row 40 and row 12 would never be returned.
            const auto ownRow = params.records[i].randomRow;
            params.records[i] = predecessor->records[i];
            params.records[i].randomRow = ownRow;
        }
        params.timing = predecessor->timing;
        params.shapeValue = predecessor->shapeValue;
        params.shapePhase = predecessor->shapePhase;
        params.stepSeqFactor = predecessor->stepSeqFactor;
        params.previousX = predecessor->previousX;
        params.previousY = predecessor->previousY;
        params.fixedModulation = predecessor->fixedModulation;
        // Only the value lanes are told, so they can pick up anything the copy does not cover; the
        // timing lane goes on from the copied timing and record.
        forEachValueLane ([&] (RhythmicStepGeneratorLaneBase& l) { l.continueSequence (voices, lane, params); });
    }

    // Set on both paths, as a later block may continue from this one only while it is marked as
    // running.
    params.running = 1;
}

void RhythmicStepGenerator::advanceValueLanes (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // The hook runs while the value lanes are still on their old steps.
    onStepChange (voices, lane, params);
    forEachValueLane ([&] (RhythmicStepGeneratorLaneBase& l) { l.advanceStep (voices, lane, params); });
}

void RhythmicStepGenerator::onMasterLoopEnd (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    if (! isUsingMaster())
        return;

    // What is left of the old step is dropped, so the restarted sequence does not wait for it.
    params.timing.remaining = 0.0;
    onStepChange (voices, lane, params);
    // startSequences clears the marks too, but the timing list is started before that call and
    // needs its own cleared now.
    params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot).started = 0;
    timingLane.getStepList().startVoiceSequence (voices, lane, params);
    // Forced, so the sequences begin again even when a predecessor could be continued.
    startSequences (voices, lane, params, true);
}

std::int32_t RhythmicStepGenerator::advanceMasterSequence (const SoundingVoiceVector* voices, std::int32_t lane,
                                                           RhythmicStepGeneratorSubRateParams& params, bool& flag)
{
    flag = false;
    return masterControl.getSequenceControl().advanceStep (voices, lane, params,
                                                           params.getRecord (RhythmicStepGeneratorSubRateParams::masterSlot), nullptr);
}

void RhythmicStepGenerator::dispatchGateEnded (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    forEachValueLane ([&] (RhythmicStepGeneratorLaneBase& l) { l.gateEnded (voices, lane, params); });
}

void RhythmicStepGenerator::forwardStepEvent (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                              std::int32_t step)
{
    forEachValueLane ([&] (RhythmicStepGeneratorLaneBase& l) { l.setStep (voices, lane, params, step); });
    timingLane.setStep (voices, lane, params, step);
}

void RhythmicStepGenerator::resetSampleVoices (RhythmicStepGeneratorSubRateParams& params)
{
    // Only the first Sample lane is used. Without one the lookup gives null, the cast keeps it
    // null and nothing happens.
    if (auto* sample = dynamic_cast<VeskLane*> (findLaneOfType (RhythmicStepGeneratorLaneType::sample)))
        sample->resetSampleVoicePair (params);
}

void RhythmicStepGenerator::getPositionReport (std::array<PositionRecord, 8>& records, const SoundingVoiceVector* voices, std::int32_t lane,
                                               RhythmicStepGeneratorSubRateParams& params)
{
    const auto fill = [&] (PositionRecord& out, SequenceControl& control, const SequencePositionRecord& record, std::int32_t current)
    {
        out[0] = control.getStepCount();
        // The step goes through the record's random row, so the display shows the step that is
        // heard and not the position in the shuffled order.
        out[1] = control.mapReportedStep (record.step, voices, lane, record.randomRow, params);
        out[2] = current;
        // With null outputs the start step is only asked for, and the running record is not
        // changed.
        out[3] = control.getStartStep (voices, lane, params, nullptr, false, nullptr, nullptr);
        out[4] = control.getEndStep (voices, lane);
        out[5] = control.getLoopStartStep (voices, lane);
        out[6] = control.getLoopEndStep (voices, lane);
        // Index 7 is cleared for every record and later overwritten for the master only. Index 8
        // is not written here and keeps the caller's value.
        out[7] = 0;
    };

    // Records 0 to 5 are for the value lanes by slot, 6 for the master and 7 for timing. A slot
    // without an object leaves its record untouched.
    for (std::int32_t i = 0; i < std::min (valueLanes.getNumChildren(), 6); ++i)
        if (auto* slot = valueLanes.getLane (i))
            if (auto* object = slot->getTypedObject())
            {
                const auto& record = params.getRecord (object->getSequenceControl().getLaneSlot());
                fill (records[static_cast<std::size_t> (i)], object->getSequenceControl(), record, record.step);
            }

    const auto& master = params.getRecord (RhythmicStepGeneratorSubRateParams::masterSlot);
    fill (records[6], masterControl.getSequenceControl(), master, master.step);
    // With a total of 8 and 2 remaining the progress is 1 - 2 / 8 = 0.75. A total of 0 gives 0 and
    // avoids the division.
    const auto progress = params.timing.masterTotal != 0.0 ? static_cast<float> (1.0 - params.timing.masterRemaining / params.timing.masterTotal) : 0.0f;
    // The bits are copied, not the number converted: 0.75 arrives as 0x3F400000, and a reader has
    // to copy them back into a float.
    std::memcpy (&records[6][7], &progress, sizeof (progress));

    const auto& timing = params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot);
    // Timing shows its separate reported step as the current one, while the other records show the
    // record's own.
    fill (records[7], timingLane.getSequenceControl(), timing, params.timing.reportedStep);
}

//==============================================================================
bool RhythmicStepGenerator::addLaneOfType (std::int32_t type)
{
    if (type < RhythmicStepGeneratorLaneType::sample || type >= RhythmicStepGeneratorLaneType::count)
        return false;

    // The old count is the index of the slot about to be added: with four lanes the new one is
    // slot 4.
    const auto index = valueLanes.getNumChildren();
    if (valueLanes.createChildren (index, 1, ChangeType::direct) != 1)
        return false;

    auto* slot = valueLanes.getLane (index);
    slot->getTypeParameter().setValue (Value::makeInt (type), ChangeType::direct);
    // The slot was ordered as Off when it was created.
    valueLanes.rebuildProcessingOrder();
    // The object is fetched after the type is set, and it needs its own link because the
    // constructor's linking ran before it existed.
    if (auto* lane = slot->getTypedObject())
        lane->setMasterSequenceControl (&masterControl.getSequenceControl());
    return true;
}

RhythmicStepGeneratorLaneBase* RhythmicStepGenerator::findLaneOfType (std::int32_t type) const
{
    // Searches in slot order, so with two lanes of a type the lower slot wins, whatever the
    // processing order.
    for (std::int32_t i = 0; i < valueLanes.getNumChildren(); ++i)
        if (auto* slot = valueLanes.getLane (i); slot != nullptr && static_cast<std::int32_t> (slot->getType()) == type)
            return slot->getTypedObject();
    return nullptr;
}

std::int32_t RhythmicStepGenerator::getGatePulseWidth (const SoundingVoiceVector* voices, std::int32_t lane,
                                                       const RhythmicStepGeneratorSubRateParams& params) const
{
    if (auto* gate = dynamic_cast<PulseWidthLane*> (findLaneOfType (RhythmicStepGeneratorLaneType::gate)))
        return gate->getCurrentPulseWidth (voices, lane, params);
    return 100;
}

void RhythmicStepGenerator::linkMasterSequenceControl()
{
    // The lanes keep a plain pointer into masterControl. It is declared before them in the class,
    // so it is destroyed after them and the pointer stays valid.
    auto* master = &masterControl.getSequenceControl();
    timingLane.setMasterSequenceControl (master);
    for (std::int32_t i = 0; i < valueLanes.getNumChildren(); ++i)
        if (auto* slot = valueLanes.getLane (i); slot != nullptr && slot->getType() != RhythmicStepGeneratorLaneType::off)
            if (auto* lane = slot->getTypedObject())
                lane->setMasterSequenceControl (master);
}

void RhythmicStepGenerator::enableMasterDurationForMode (std::int32_t mode)
{
    masterControl.enableDurationsForMode (mode);
}

void RhythmicStepGenerator::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &useMaster)
    {
        // Switching either way changes how every sequence runs, so the timing lane and all lanes
        // that are not Off are marked.
        timingLane.markSequenceChanged (0);
        for (std::int32_t i = 0; i < valueLanes.getNumChildren(); ++i)
            if (auto* slot = valueLanes.getLane (i); slot != nullptr && slot->getType() != RhythmicStepGeneratorLaneType::off)
                if (auto* lane = slot->getTypedObject())
                    lane->markSequenceChanged (0);
    }

    // The base class hears of every child, the switch included.
    ModulatorWithTriggerBase::childValueChanged (child, changeType);
}

//==============================================================================
void RhythmicStepGenerator::writeToMessage (zpm::RhythmicStepGenerator& message)
{
    useMaster.writeToBoolParameterMessage (*message.mutable_use_master());
    masterControl.writeToMessage (*message.mutable_master_control());
    timingLane.writeToMessage (*message.mutable_timing_lane());
    // Off slots are written too, so lanes keep their positions when read back. Entries are
    // appended, so the message has to start without lanes.
    for (std::int32_t i = 0; i < valueLanes.getNumChildren(); ++i)
        if (auto* slot = valueLanes.getLane (i))
            slot->writeToMessage (*message.add_value_lanes());
    getTrigger().writeToMessage (*message.mutable_trigger());
}

void RhythmicStepGenerator::readFromMessage (const zpm::RhythmicStepGenerator& message)
{
    useMaster.readFromBoolParameterMessage (message.use_master());
    masterControl.readFromMessage (message.master_control());
    timingLane.readFromMessage (message.timing_lane());

    valueLanes.setNumChildren (message.value_lanes_size());
    // The smaller count guards both sides if the list takes fewer lanes than the message holds:
    // with 8 stored and 6 taken, the last 2 are not read.
    for (std::int32_t i = 0; i < std::min (valueLanes.getNumChildren(), message.value_lanes_size()); ++i)
        if (auto* slot = valueLanes.getLane (i))
            slot->readFromMessage (message.value_lanes (i));
    // Reading may have changed lane types, which the order depends on.
    valueLanes.rebuildProcessingOrder();

    // A message without a trigger leaves the current trigger settings alone.
    if (&message != &zpm::RhythmicStepGenerator::default_instance() && message.has_trigger())
        getTrigger().readFromMessage (message.trigger());

    // These three steps need the timing mode and the lane objects just read, so they come last.
    enableMasterDurationForMode (timingLane.getMode());
    timingLane.applyModeToSteps (timingLane.getMode());
    linkMasterSequenceControl();
}
} // namespace Corvane
