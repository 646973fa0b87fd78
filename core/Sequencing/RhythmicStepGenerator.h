#pragma once

#include "Modulation/ModulatorWithTriggerBase.h"
#include "Parameter/BoolParameter.h"
#include "Sequencing/RhythmicStepGeneratorLaneList.h"
#include "Sequencing/RhythmicStepGeneratorMasterControl.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Sequencing/TimingLane.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class ParameterDescriptor;

/** The engine of wave sequences, step sequencers and vector envelopes: a timing lane that decides
    when steps change, up to six value lanes, a master control and "Use Master". One generator
    serves every sounding instance; all running state lives in the blocks. Owners set the lane
    allowances and priorities and add their first lanes. */
class RhythmicStepGenerator : public ModulatorWithTriggerBase<RhythmicStepGeneratorSubRateParams>
{
public:
    /** One record of the position report: steps, reported, current, start, end, loop start, loop
        end, progress (float bits), and a spare field. */
    using PositionRecord = std::array<std::int32_t, 9>;

    /** The value-lane priorities that run Step Seq, Vector EG, Shape, Volume, Gate, Pitch and
        Sample in this order. */
    static const std::array<std::int32_t, 16> priorityTableA;

    /** A generator with its trigger (resolving in `context`, with "Trigger At Note-On" when
        `withTriggerAtNoteOn`), "Use Master", master control, timing lane and an empty lane list. */
    RhythmicStepGenerator (const char* name, std::int32_t ticks, ModulationContext* context, bool loopOnly, bool withTriggerAtNoteOn = false);

    /** The sound database's data type of the owner. */
    virtual std::int32_t getDatabaseDataType() const = 0;
    /** {`getDatabaseDataType`, 0}: what the library and the object service store the owner as;
        none when that type is 0. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** The owner's kind: 0 wave sequencer, 1 vector envelope, 2 step sequencer. */
    virtual std::int32_t getGeneratorKind() const = 0;
    /** Whether the note of the block has been released; no here. */
    virtual bool isNoteReleased (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params) const;
    /** Runs when the timing lane enters a new step; nothing here. */
    virtual void onStepChange (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** The descriptor of the timing steps' "Duration Time" ("RSG Step Time", 0 to 10 s). */
    virtual ParameterDescriptor* getStepTimeDescriptor() const;

    /** Builds a block in `storage` (a large storage). */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** True: the block is near 900 bytes. */
    bool needsLargeStorage() const override;
    /** Ticks the block's active lanes. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** 1000. */
    std::int32_t getFixedCost() const override;
    /** A triggered lane restarts its sequences. */
    void onLaneTriggered (const ModulationSourceData& data, RhythmicStepGeneratorSubRateParams& block, std::int32_t lane) override;
    /** "Use Master" marks every lane's sequence as changed. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** The instrument's one set of step orders that every randomized sequence borrows from:
        wave sequences, step sequencers and vector envelopes; made with the first generator. */
    static RandomStepOrderPool& getRandomStepOrders();
    /** Prepares a new block for this generator: the pool and sync sources it uses, a fresh state. */
    void resetBlock (RhythmicStepGeneratorSubRateParams& params, RandomStepOrderPool* pool) const;
    /** One sub-rate tick for the lanes of `active` (non-zero entries). */
    void processSubRateTick (const SoundingVoiceVector* voices, RhythmicStepGeneratorSubRateParams& params, const Mask& active);
    /** Restarts the sequences of one voice lane. */
    void restartSequences (const SoundingVoiceVector* voices, RhythmicStepGeneratorSubRateParams& params, std::int32_t lane);
    /** Starts the sequences of one voice lane, or continues them from a running predecessor. */
    void startSequences (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool force);
    /** The step-change hook, then every value lane to its next step. */
    void advanceValueLanes (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** With "Use Master" on, restarts every lane together. */
    void onMasterLoopEnd (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** The master sequence's next step. */
    std::int32_t advanceMasterSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                        bool& flag);
    /** Tells every value lane that the gated part of the step ended. */
    void dispatchGateEnded (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** Steps 2 to 4 of `restartSequences`: note starts of the master, timing and value lanes. */
    void prepareSequences (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** Ticks the timing and value lanes without a trigger test, unless a lane is paused. */
    void advanceWithoutTrigger (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** Puts every value lane, then the timing lane, on `step`. */
    void forwardStepEvent (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, std::int32_t step);
    /** Lets the Sample lane reset the note's voice pair; nothing without one. */
    void resetSampleVoices (RhythmicStepGeneratorSubRateParams& params);
    /** Fills the eight records of the editor's position display. */
    void getPositionReport (std::array<PositionRecord, 8>& records, const SoundingVoiceVector* voices, std::int32_t lane,
                            RhythmicStepGeneratorSubRateParams& params);

    /** Adds a lane of a type 3 to 11 at the end (change type 2); false when none was added. */
    bool addLaneOfType (std::int32_t type);
    /** The lane object of the first slot of a type, or none. */
    RhythmicStepGeneratorLaneBase* findLaneOfType (std::int32_t type) const;
    /** The first Gate lane's pulse width for the voice lane; 100 without one. */
    std::int32_t getGatePulseWidth (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params) const;
    /** Hands the master control's sequence control to the timing lane and every lane not Off. */
    void linkMasterSequenceControl();
    /** Enables the master durations that the timing lane's mode uses. */
    void enableMasterDurationForMode (std::int32_t mode);
    /** True while "Use Master" is on. */
    bool isUsingMaster() const noexcept { return useMaster.getStoredValue(); }

    /** Writes "Use Master", master control, timing lane, the lanes and the trigger. */
    void writeToMessage (ZubiProtocolMessage::RhythmicStepGenerator& message);
    /** Reads them; a message without lanes leaves none. */
    void readFromMessage (const ZubiProtocolMessage::RhythmicStepGenerator& message);

    /** "Use Master". */
    BoolParameter& getUseMaster() noexcept { return useMaster; }
    /** "Master Control". */
    RhythmicStepGeneratorMasterControl& getMasterControl() noexcept { return masterControl; }
    /** "Timing Lane". */
    TimingLane& getTimingLane() noexcept { return timingLane; }
    /** "Value Lanes". */
    RhythmicStepGeneratorLaneList& getValueLanes() noexcept { return valueLanes; }

private:
    template <typename Function>
    void forEachValueLane (Function&& function);
    bool isAnyLanePaused() const;

    BoolParameter useMaster;
    RhythmicStepGeneratorMasterControl masterControl;
    TimingLane timingLane;
    RhythmicStepGeneratorLaneList valueLanes;
};
} // namespace Corvane
