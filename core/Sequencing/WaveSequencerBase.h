#pragma once

#include "Library/DatabaseObject.h"
#include "Modulation/ModulationSource.h"
#include "Parameter/BoolParameter.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/WaveSequencerSubRateParams.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/WaveSequencer/WaveSequencer.pb.h"

#include <cstdint>
#include <string>

namespace Corvane
{
class MidiSyncManager;
class RandomStepOrderPool;
class Voice;
class WaveSequencerStatePool;

/** A rhythmic step generator stored as a named sound-library object that plays each note on two
    voices taking turns: the note's block binds the two voices, the timing lane's step changes
    swap which one plays, and the block advances once per sub-rate tick through `idleTick`. It is
    also a modulation source that gives each voice the Step Seq value of its own turn. */
class WaveSequencerBase : public StorableServerObject<ZubiProtocolMessage::WaveSequencer, DatabaseObject<RhythmicStepGenerator>, 1>,
                          public ModulationSource
{
public:
    /** A sequencer named `sourceName`, the `sourceIndex`-th of its kind, without lanes; it has
        no "Trigger": its notes start when their voices join. */
    WaveSequencerBase (const char* sourceName, std::int32_t sourceIndex);
    ~WaveSequencerBase() override;

    using ServerObject::getName;

    /** The object's name. */
    const char* getModulatorTypeName() const override;
    /** The wave sequencer's data type (9). */
    std::int32_t getDatabaseDataType() const override;
    /** 0 (wave sequencer). */
    std::int32_t getGeneratorKind() const override;
    /** 9. */
    static constexpr std::int32_t modulatorTypeNumber = 9;
    /** The block state of a note that has taken its block and waits for its two voices; the
        pool's own states are 0 (free), 2 (running) and 3. */
    static constexpr std::int64_t noteAssigned = 1;

    /** True once the note's first voice has reached the released state or a later one. */
    bool isNoteReleased (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params) const override;
    /** A step change hands the note to its other voice. */
    void onStepChange (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;

    /** Writes the generator, "Name", "Sync All Notes" and the copied-from identity. */
    void writeToMessage (ZubiProtocolMessage::WaveSequencer& message) override;
    /** Reads them; absent parts read as empty. */
    void readFromMessage (const ZubiProtocolMessage::WaveSequencer& message) override;

    //==============================================================================
    /** Readies `block` for a new note of this sequencer in performance slot `slot`: state
        `noteAssigned`, no voices, this generator, a fresh run; its timing lane follows the slot's
        position in `sync` (none: the system root's sync manager, else a standing 120 BPM). */
    void assignNote (WaveSequencerSubRateParams& block, std::int32_t slot, const MidiSyncManager* sync) const;

    /** A voice of a note joins the note's block: false refuses the voice (its block is not
        waiting for voices, or has passed on to another note); true plays it. Without a block
        the voice plays on its own. With `pool`, "Sync All Notes" looks there for a running note
        to follow. */
    bool joinVoice (Voice& voice, WaveSequencerStatePool* pool);
    /** Starts the note's sequences on its first voice: running, voice 0 plays. */
    void startNote (WaveSequencerSubRateParams& block);
    /** Hands the current step to the other voice; the new active index. */
    static std::int32_t swapActiveVoice (RhythmicStepGeneratorSubRateParams& block);
    /** One sub-rate tick of a running note. */
    void idleTick (WaveSequencerSubRateParams& block);
    /** One sub-rate tick of every running block of a performance slot in `pool`. */
    static void tickRunning (WaveSequencerStatePool& pool, std::int32_t slot);
    /** The block a note of this sequencer (block `own`) follows under "Sync All Notes", from the
        slot's list: the first other block of this sequencer, else the oldest note of another
        sequencer with the switch on and its timing lane in tempo mode; none otherwise. */
    WaveSequencerSubRateParams* findSyncPartner (const WaveSequencerStatePool& pool, std::int32_t slot,
                                                 const WaveSequencerSubRateParams* own) const;

    /** The Volume lane's start for the voice, when there is such a lane. */
    void startVolumeLaneVoice (const Voice& voice);
    /** The Shape lane's start for the voice, when there is such a lane. */
    void startShapeLaneVoice (const Voice& voice);
    /** The Gate lane's check at voice start, when there is such a lane. */
    void startGateLaneVoice (const Voice& voice);

    /** The note record of a voice, or none (a voice whose patch plays no wave sequence). */
    static WaveSequencerSubRateParams::VoiceLink* getNoteRecord (const Voice& voice);
    /** The wave-sequence block of a voice's note, or none. */
    static WaveSequencerSubRateParams* getNoteBlock (const Voice& voice);

    //==============================================================================
    /** Per voice lane: the Step Seq value of the voice's turn (output 0 for the active voice,
        output 1 for the other); 0 for voices without a block. */
    Lanes getValue (const ModulationSourceData& data, std::int32_t outputIndex) const override;
    /** "Name", or the source name, a blank and the source index + 1. */
    std::string getName (std::int32_t id) const override;
    /** This object. */
    ServerObject* getSourceObject() const override;

    //==============================================================================
    /** Whether "Sync All Notes" is on. */
    virtual bool isSyncAllNotes() const;
    /** 1 while the timing lane runs in tempo mode, else 0. */
    virtual std::int32_t getModeValue() const;
    /** The tempo of a running block's performance changed; the timing lane reads the tempo
        every tick, so nothing is kept to update. */
    virtual void tempoChanged (WaveSequencerSubRateParams& block);
    /** Fills `out` for a voice from a running block: a copy of its state. */
    virtual void fillFromRunningBlock (const WaveSequencerSubRateParams& block, WaveSequencerSubRateParams& out);

    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return name; }
    /** "Sync All Notes". */
    BoolParameter& getSyncAllNotes() noexcept { return syncAllNotes; }
    /** The index given at construction. */
    std::int32_t getSourceIndex() const noexcept { return sourceIndex; }

private:
    template <typename Lane>
    Lane* findLane (std::int32_t type) const;

    std::string sourceName;
    std::int32_t sourceIndex;
    ParameterBaseWithValue<std::string> name;
    BoolParameter syncAllNotes;
};
} // namespace Corvane
