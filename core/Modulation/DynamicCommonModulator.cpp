/*
 * Runs one modulator for all voices of its owner and pays for it with a fixed cost from the list's
 * ledger. `updateSubRate` is the engine's entry: it polls the activation, asks for the cost
 * through `activate` when the holder is idle but enabled, then computes lane 0 of the block and
 * copies it to the other lanes. `onActivate` builds the block and `onDeactivate` drops it. Edits
 * to "Enable" or to the type reach this state through `runOnEngineThread`, and ledger changes are
 * made under `resourceAccountingMutex`.
 */
#include "Modulation/DynamicCommonModulator.h"

#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Catalogue/ResourceAccountingMutex.h"
#include "Modulation/CommonModulatorList.h"
#include "Mixer/Track.h"
#include "Modulation/NumberGenerator/NumberGeneratorSubRateParams.h"
#include "Object/ProductContext.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include <mutex>

namespace Corvane
{
namespace
{
constexpr std::int32_t activationDelayTicks = 2;
static_assert (sizeof (NumberGeneratorSubRateParams) <= DynamicCommonModulator::blockStorageSize);

/** A step generator's block lends rows of the instrument's step-order pool to its sequences;
    they go back to the pool before the block is dropped or built again. */
void releaseStepOrders (std::int32_t type, ModulatorBaseSubRateParams* block) noexcept
{
    // The cast holds only if `type` is the one the block was built for, so callers pass
    // `blockType` and not the holder's current type.
    if (block != nullptr && (type == DynamicModulator::stepSequencerType || type == DynamicModulator::classicVectorEGType))
        static_cast<RhythmicStepGeneratorSubRateParams*> (block)->reset();
}
} // namespace

DynamicCommonModulator::DynamicCommonModulator (const char* name, ModulationContext* modulationContext, CommonModulatorList* owningList)
    : DynamicModulator (name, modulationContext), list (owningList)
{
    // Done in this body and not in the base constructor, where the virtual `createTypedObject`
    // would not yet reach this class.
    completeConstruction (ModulatorDescriptors::commonModulatorType());
}

DynamicCommonModulator::~DynamicCommonModulator()
{
    const std::lock_guard lock (resourceAccountingMutex());
    if (auto* ledger = list != nullptr ? list->getLedger() : nullptr)
        costTracker.release (*ledger);
}

ModulatorBase* DynamicCommonModulator::createTypedObject (std::int32_t type)
{
    auto* modulator = buildModulator (type, false);
    // Made here on the edit side, before the engine can build a block of the new type in it.
    if (modulator != nullptr && modulator->needsLargeStorage() && largeBlockStorage == nullptr)
        largeBlockStorage = std::make_unique<ModulatorBaseSubRateParams::LargeStorage>();
    return modulator;
}

ModulatorBaseSubRateParams* DynamicCommonModulator::getSubRateParams (const ModulationSourceData&) const { return block; }

ModulationSource::ValuePair DynamicCommonModulator::getValuePair (const ModulationSourceData& data, std::int32_t outputIndex) const
{
    if (! data.isSecondary())
        return DynamicModulator::getValuePair (data, outputIndex);
    if (outputIndex < 0 || outputIndex > 3)
        return {};
    // A saved 0.5 comes back as 0.5 in all four lanes, with a zero companion.
    const auto value = cachedOutputs[static_cast<std::size_t> (outputIndex)];
    return { { value, value, value, value }, {} };
}

void DynamicCommonModulator::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &enable && enable.getStoredValue() != 0)
        disabledForCost.store (false);
    if (child == &enable && list != nullptr && list->getChannelData() != nullptr)
    {
        auto step = [this]
        {
            // Read again inside the step, because "Enable", the channel data or the state may have
            // changed before the engine thread gets to it.
            const auto state = getActivationState();
            if (list->getChannelData() != nullptr && enable.getStoredValue() == 0 && state != inactive)
                onDeactivate();
        };
        runOnEngineThread (step);
    }
    DynamicModulator::childValueChanged (child, changeType);
}

void DynamicCommonModulator::aboutToReplaceTypedObject (ModulatorBase*)
{
    // The block was made by the outgoing modulator, so it is dropped before that object goes. The
    // caller must not hold `resourceAccountingMutex`, which `onDeactivate` locks on the engine
    // side.
    runOnEngineThread ([this] { onDeactivate(); });
}

//==============================================================================
bool DynamicCommonModulator::activate()
{
    if (enable.getStoredValue() == 0)
        return true;

    auto* ledger = list != nullptr ? list->getLedger() : nullptr;
    auto* modulator = getTypedObject();
    bool mustWait = false;
    bool granted = false;
    {
        const std::lock_guard lock (resourceAccountingMutex());
        // A missing ledger or modulator takes the same path below as a refused cost.
        granted = ledger != nullptr && modulator != nullptr && costTracker.allocate (*ledger, modulator->getFixedCost(), mustWait);
    }
    if (granted)
    {
        setTickCounter (list->getTickCounter());
        startActivation (mustWait, activationDelayTicks);
        return true;
    }

    if (auto* track = getOwningTrack())
    {
        track->disableForInsufficientCost ("Insufficient Fixed Cost For Common Modulator");
        awaitingTrackSwitchOff = true;
        return false;
    }
    // The asynchronous write may land some ticks later. Until then `disabledForCost` keeps
    // `updateSubRate` from asking again, and switching "Enable" on clears it.
    enable.setValueAsync (Value::makeInt (0), ChangeType::direct);
    disabledForCost.store (true);
    return false;
}

bool DynamicCommonModulator::isDue()
{
    if (! DelayedActivationBase::isDue())
        return false;
    const std::lock_guard lock (resourceAccountingMutex());
    auto* ledger = list != nullptr ? list->getLedger() : nullptr;
    if (ledger != nullptr && costTracker.getState() == FixedCostAllocationTrackerBase::State::reserved)
        costTracker.commit (*ledger);
    // The state is read after the commit, so a cost that is still only reserved keeps the step
    // pending until a later poll.
    return costTracker.getState() == FixedCostAllocationTrackerBase::State::committed;
}

void DynamicCommonModulator::onActivate()
{
    {
        const std::lock_guard lock (resourceAccountingMutex());
        auto* ledger = list != nullptr ? list->getLedger() : nullptr;
        // `isDue` may have committed the cost already, so only one that is still reserved is
        // committed here.
        if (ledger != nullptr && costTracker.getState() == FixedCostAllocationTrackerBase::State::reserved)
            costTracker.commit (*ledger);
    }
    if (auto* data = list != nullptr ? list->getChannelData() : nullptr)
        buildBlock (*data);
    cachedOutputs = {};
    disabledForCost.store (false);
}

void DynamicCommonModulator::onDeactivate()
{
    // The rows go back while `block` and `blockType` still describe the old block; clearing these
    // first would make the call do nothing and leave the rows lent.
    releaseStepOrders (blockType, block);
    blockType = -1;
    block = nullptr;
    cachedOutputs = {};
    {
        const std::lock_guard lock (resourceAccountingMutex());
        if (auto* ledger = list != nullptr ? list->getLedger() : nullptr)
            costTracker.release (*ledger);
    }
    resetActivation();
}

Track* DynamicCommonModulator::getOwningTrack() const
{
    const auto* data = list != nullptr ? list->getChannelData() : nullptr;
    return data != nullptr ? data->getOwningTrack() : nullptr;
}

void DynamicCommonModulator::buildBlock (const ModulationSourceData& data)
{
    auto* modulator = getTypedObject();
    if (modulator == nullptr)
        return;
    // The new block may take the same memory as the old one, so the old block's rows are released
    // before it is built.
    releaseStepOrders (blockType, block);
    block = modulator->createSubRateParams (modulator->needsLargeStorage() ? static_cast<void*> (largeBlockStorage.get()) : blockStorage.data());
    blockType = getType();
    modulator->startLane (data, *block, 0);
}

void DynamicCommonModulator::zeroOutputs() noexcept
{
    if (block != nullptr)
        for (auto& output : block->outputs)
            output = {};
    cachedOutputs = {};
}

void DynamicCommonModulator::spreadLaneZero() noexcept
{
    for (auto& output : block->outputs)
    {
        output.value.fill (output.value[0]);
        output.companion.fill (output.companion[0]);
    }
}

void DynamicCommonModulator::updateSubRate (const ModulationSourceData& channelData)
{
    if (getPauser().isPaused())
        return;

    pollActivation();

    // A refused holder waits for its "Enable" (or its track's) to be switched off, and then on
    // again, instead of asking every tick.
    if (getActivationState() == inactive && enable.getStoredValue() != 0 && ! disabledForCost.load())
    {
        // After a refusal on a track that is still enabled, neither branch runs. Seeing the track
        // off clears the flag, and the first tick with the track on again calls `activate`.
        auto* track = getOwningTrack();
        if (track != nullptr && ! track->isEnabled())
            awaitingTrackSwitchOff = false;
        else if (track == nullptr || ! awaitingTrackSwitchOff)
            activate();
    }

    if (! isActiveOrDeactivating())
        return;
    // Without selectors the modulator is not run, but its block is kept, so it carries on from its
    // old state once a selector is linked.
    if (getSelectors().empty())
    {
        zeroOutputs();
        return;
    }
    auto* modulator = getTypedObject();
    if (blockType != getType() || block == nullptr)
        buildBlock (channelData);
    if (block == nullptr || modulator == nullptr)
        return;

    // Must come before `process`, which writes new outputs: this copy is what secondary readers
    // get as the previous tick's value.
    for (std::size_t i = 0; i < cachedOutputs.size(); ++i)
        cachedOutputs[i] = block->outputs[i].value[0];
    modulator->process (channelData, *block, { ModulatorBase::allOnes, 0, 0, 0 });
    spreadLaneZero();
}
} // namespace Corvane
