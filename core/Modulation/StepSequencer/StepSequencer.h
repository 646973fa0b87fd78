#pragma once

#include "Library/DatabaseObject.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Storage/OlderTypeVersions.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/StepSequencer/StepSequencer.pb.h"

#include <string>

namespace Corvane
{
/** A step-sequencer modulator: a rhythmic step generator with one "Step Sequencer" value lane,
    whose value is the modulator's single output. */
class StepSequencer : public StorableServerObject<ZubiProtocolMessage::StepSequencer, DatabaseObject<RhythmicStepGenerator>, 1>,
                      public OlderTypeVersions
{
public:
    /** A sequencer with its lane; the trigger resolves in `context` and offers "Trigger At
        Note-On" when `withTriggerAtNoteOn` (a voice's sequencer), one evaluation stands for
        `tickCount` ticks. */
    explicit StepSequencer (ModulationContext* context = nullptr, std::int32_t tickCount = 1, const char* name = "Step Sequencer",
                            bool withTriggerAtNoteOn = false);

    /** "Step Sequencer". */
    const char* getModulatorTypeName() const override;
    /** 2 (LFO). */
    std::int32_t getKind() const override;
    /** " Output" for every output. */
    std::string getOutputName (std::int32_t outputIndex) const override;
    /** The step sequencer's data type (10). */
    std::int32_t getDatabaseDataType() const override;
    /** 2 (step sequencer). */
    std::int32_t getGeneratorKind() const override;

    /** The message's current version (1). */
    std::int32_t getTypeVersion() const override { return ZubiProtocolMessage::StepSequencer::CURRENT_VERSION; }
    /** 0: sequencers were once saved under version 0 in the same form; they load, and save as 1. */
    std::int32_t getOldestReadableTypeVersion() const override { return ZubiProtocolMessage::StepSequencer::CORVANE_VERSION; }

    /** Writes name, generator and the copied-from identity. */
    void writeToMessage (ZubiProtocolMessage::StepSequencer& message) override;
    /** Reads them; fields 2 and 3 of the message are left alone. */
    void readFromMessage (const ZubiProtocolMessage::StepSequencer& message) override;
    /** Writes into the holder's `step_sequencer` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `step_sequencer` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;

    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return name; }

private:
    ParameterBaseWithValue<std::string> name;
};
} // namespace Corvane
