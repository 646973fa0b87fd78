/*
 * Runs a modulation source through an ordered chain of processes and publishes the result as
 * output 0. Parameters live in the processor and its children, while running state sits in
 * per-process slots of the block passed in with each call. Regular ticks and lane starts share one
 * chain routine; a start also resets the affected lanes in each running step. Slots are filled on
 * first use, so a process may be added or replaced between ticks.
 */
#include "Modulation/ModulationProcessor/ModulationProcessor.h"

#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/ModulationProcessor/DynamicModulationProcess.h"
#include "Modulation/ModulationSource.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>
#include <array>
#include <new>

namespace Corvane
{
ModulationProcessor::ModulationProcessor (ModulationContext* context, std::int32_t tickCount)
    : StorableServerObject ("Modulation Processor", tickCount), source (context, -1, "Source"), processes (context, tickCount)
{
    addChild (&source);
    addChild (&processes);
    // Without a context there is no matrix to register the source with, so the row is skipped.
    if (context != nullptr)
        context->getModulationMatrix().addSourceRow (source, *context);
}

ModulationProcessor::~ModulationProcessor()
{
    processes.setNumChildren (0);
}

ModulatorBaseSubRateParams* ModulationProcessor::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<ModulationProcessorSubRateParams> (storage); }
const char* ModulationProcessor::getModulatorTypeName() const { return "Modulation Processor"; }
const char* ModulationProcessor::getDisplayTypeName() const { return "Mod Processor"; }
std::int32_t ModulationProcessor::getFixedCost() const { return 1000; }

void ModulationProcessor::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask)
{
    processChain (data, static_cast<ModulationProcessorSubRateParams&> (block), mask, false);
}

// Only the two low bits of the lane count, so 5 addresses lane 1. The chain runs at once with a
// mask for that lane, which means output 0 is already up to date when this returns.
bool ModulationProcessor::startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane)
{
    block.activeLanes[static_cast<std::size_t> (lane & 3)] = allOnes;
    Mask mask {};
    mask[static_cast<std::size_t> (lane & 3)] = allOnes;
    processChain (data, static_cast<ModulationProcessorSubRateParams&> (block), mask, true);
    return true;
}

void ModulationProcessor::processChain (const ModulationSourceData& data, ModulationProcessorSubRateParams& block, const Mask& mask, bool trigger)
{
    const auto& chain = processes.getChain();
    const auto numSteps = static_cast<std::size_t> (chain.size);
    // Every step's process is asked for before any process runs, so that their loads, which miss
    // the cache on a busy tick, overlap instead of following one another.
    for (std::size_t s = 0; s < numSteps; ++s)
        __builtin_prefetch (chain.steps[s].process);

    auto value = ModulationProcessBase::readSource (source, data);
    for (std::size_t s = 0; s < numSteps; ++s)
    {
        const auto& step = chain.steps[s];
        // A skipped step hands the value on unchanged and leaves its slot alone, so its state
        // resumes where it stopped.
        if (step.position->isBypassed() || step.position->getPauser().isPaused())
            continue;
        auto* process = step.process;
        auto& slot = block.slots[static_cast<std::size_t> (step.index)];
        // A slot holds the state of one process type, and reading it as another type would
        // misinterpret the storage. A new or changed type therefore gets fresh state, created
        // before slot.state() is used and started from the value the earlier steps produced.
        if (! slot.hasState || slot.cachedType != step.type)
        {
            process->createSubRateParams (slot.storage);
            slot.hasState = true;
            slot.cachedType = step.type;
            process->startLanes (value, data, *slot.state(), mask);
        }
        else if (trigger)
        {
            process->startLanes (value, data, *slot.state(), mask);
        }
        process->process (value, data, *slot.state(), mask);
    }
    block.outputs[0].value = value;
    block.outputs[0].companion = {};
}

// Only the main source decides; sources read inside the chain do not count, and no source means
// inactive.
bool ModulationProcessor::isActive (const ModulationSourceData& data) const
{
    const auto* current = source.getSource();
    return current != nullptr && current->isActive (data);
}

bool ModulationProcessor::readsVoiceSource() const
{
    if (ModulationProcessBase::isVoiceSourceId (source.getSourceId()))
        return true;
    // One process with a voice-scoped source is enough, even if the main source is not
    // voice-scoped. Bypassed positions count too, and positions without a process are passed over.
    for (std::int32_t i = 0; i < processes.getNumChildren(); ++i)
        if (auto* position = dynamic_cast<DynamicModulationProcess*> (processes.getChild (i)))
            if (auto* process = position->getTypedObject(); process != nullptr && process->readsVoiceSource())
                return true;
    return false;
}

void ModulationProcessor::writeToMessage (ZubiProtocolMessage::ModulationProcessor& message)
{
    source.writeSource (*message.mutable_source());
    for (std::int32_t i = 0; i < processes.getNumChildren(); ++i)
        if (auto* position = dynamic_cast<DynamicModulationProcess*> (processes.getChild (i)))
            position->writeToMessage (*message.add_process());
}

void ModulationProcessor::readFromMessage (const ZubiProtocolMessage::ModulationProcessor& message)
{
    source.readSource (message.source(), 0);
    // The list is resized before its entries are read. Entries beyond maxNumProcesses are ignored,
    // and a shorter message drops the surplus positions.
    processes.setNumChildren (std::min (message.process_size(), ModulationProcessList::maxNumProcesses));
    for (std::int32_t i = 0; i < processes.getNumChildren() && i < message.process_size(); ++i)
        if (auto* position = dynamic_cast<DynamicModulationProcess*> (processes.getChild (i)))
            position->readFromMessage (message.process (i));
}

void ModulationProcessor::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_modulation_processor()); }

// If the field is absent, protobuf returns its default instance, which has no processes, so the
// chain ends up empty.
void ModulationProcessor::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.modulation_processor()); }
} // namespace Corvane
