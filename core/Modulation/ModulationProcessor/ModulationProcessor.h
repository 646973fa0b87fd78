#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessList.h"
#include "Modulation/ModulationProcessor/ModulationProcessorSubRateParams.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Modulation/ModulatorBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcessor.pb.h"

namespace Corvane
{
/** A modulator that reads one source and passes it through a chain of up to five processes;
    the chain's result is its output 0. */
class ModulationProcessor : public StorableServerObject<ZubiProtocolMessage::ModulationProcessor, ModulatorBase, 1>
{
public:
    /** A processor with an Off source and an empty chain; the selectors resolve in `context`, and
        one evaluation stands for `tickCount` sub-rate ticks. */
    ModulationProcessor (ModulationContext* context, std::int32_t tickCount);
    /** The chain goes first, then the selector. */
    ~ModulationProcessor() override;

    /** A fresh block with empty slots. */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "Modulation Processor". */
    const char* getModulatorTypeName() const override;
    /** "Mod Processor". */
    const char* getDisplayTypeName() const override;
    /** 1000. */
    std::int32_t getFixedCost() const override;
    /** One chain step of the masked lanes. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** Marks the lane active and runs one chain step that starts that lane's processes. */
    bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane) override;
    /** Whether the source is active (a source that resolves to nothing is not). */
    bool isActive (const ModulationSourceData& data) const override;
    /** Whether the source or any position's process reads a voice-scoped source. */
    bool readsVoiceSource() const;

    /** Writes the source and every chain position. */
    void writeToMessage (ZubiProtocolMessage::ModulationProcessor& message) override;
    /** Reads the source and up to five chain positions. */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcessor& message) override;
    /** Writes into the holder's `modulation_processor` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `modulation_processor` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;

    /** "Source". */
    ModulationSourceSelector& getSource() noexcept { return source; }
    /** "Processors". */
    ModulationProcessList& getProcesses() noexcept { return processes; }

private:
    void processChain (const ModulationSourceData& data, ModulationProcessorSubRateParams& block, const Mask& mask, bool trigger);

    ModulationSourceSelector source;
    ModulationProcessList processes;
};
} // namespace Corvane
