#pragma once

#include "Engine/FixedCostAllocationTrackerBase.h"
#include "Object/DelayedActivationBase.h"
#include "Modulation/DynamicModulator.h"

#include <array>
#include <cstddef>
#include <memory>

namespace Corvane
{
class CommonModulatorList;
class Track;

/** A modulator holder of a performance, program, track or patch: one value for all voices. While
    active it holds its modulator's fixed cost and computes lane 0 of its block once a tick. */
class DynamicCommonModulator : public DynamicModulator, public DelayedActivationBase
{
public:
    /** The bytes a block may take, except a step generator's, which gets large storage. */
    static constexpr std::size_t blockStorageSize = ModulatorBaseSubRateParams::maxBlockSize;

    /** An "Off" holder named `name` of `list` (null: a holder outside any list). */
    DynamicCommonModulator (const char* name, ModulationContext* context, CommonModulatorList* list);
    /** Gives back what the holder holds. */
    ~DynamicCommonModulator() override;

    /** The modulator of the type, for a common list; makes the large storage when it needs it. */
    ModulatorBase* createTypedObject (std::int32_t type) override;
    /** The holder's block. */
    ModulatorBaseSubRateParams* getSubRateParams (const ModulationSourceData& data) const override;
    /** The previous tick's values for a secondary instance, else the block's output. */
    ValuePair getValuePair (const ModulationSourceData& data, std::int32_t outputIndex) const override;
    /** "Enable" off deactivates the holder on the engine side. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** The outgoing modulator stops on the engine side. */
    void aboutToReplaceTypedObject (ModulatorBase* oldObject) override;

    //==============================================================================
    // Engine side

    /** Reserves the cost; false when it is refused, which switches the owning track off, or
        else the holder's own "Enable". */
    bool activate();
    /** Commits the cost and builds the block. */
    void onActivate() override;
    /** Drops the block and gives back the cost. */
    void onDeactivate() override;
    /** Commits a reserved cost; true once committed. */
    bool isDue() override;
    /** One sub-rate tick: activation steps, then the modulator's lane 0 spread over four lanes. */
    void updateSubRate (const ModulationSourceData& channelData);

    /** True when "Enable" was switched off because the cost was refused. */
    bool isDisabledForCost() const noexcept { return disabledForCost.load(); }
    /** The cost tracker. */
    const FixedSynthesisCostAllocationTracker& getCostTracker() const noexcept { return costTracker; }
    /** The list, or null. */
    CommonModulatorList* getCommonList() const noexcept { return list; }

private:
    Track* getOwningTrack() const;
    void buildBlock (const ModulationSourceData& data);
    void spreadLaneZero() noexcept;
    void zeroOutputs() noexcept;

    CommonModulatorList* const list;
    std::int32_t blockType = -1;
    ModulatorBaseSubRateParams* block = nullptr;
    alignas (std::max_align_t) std::array<std::byte, blockStorageSize> blockStorage {};
    std::unique_ptr<ModulatorBaseSubRateParams::LargeStorage> largeBlockStorage; // once a type needs it
    std::array<float, 4> cachedOutputs {};
    FixedSynthesisCostAllocationTracker costTracker;
    std::atomic<bool> disabledForCost { false };
    bool awaitingTrackSwitchOff = false;
};
} // namespace Corvane
