#pragma once

#include "Mixer/DynamicInsertEffect.h"
#include "Mixer/MixerServices.h"
#include "Mixer/InsertEffectContainerInfo.h"
#include "Parameter/DynamicSizeObjectGroupBase.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class Performance;
class ModulationSourceData;
class Track;

/** "Insert Effects" of an effect rack: an ordered list of insert effects within the per-rack and
    per-performance limits. It keeps each effect's position (and so its default name) current,
    tells the effects their performance and processing chain, starts and stops them together and
    gathers their slot entries and held costs once per tick. */
class InsertEffectGroup : public InsertEffectContainerInfo, public DynamicSizeObjectGroupBase
{
public:
    /** An empty, inactive group of a rack of `kind` in `product`; `ownedByTrack` racks disable
        `ownerTrack` (when there is one) on a refused cost. */
    InsertEffectGroup (ProductContext* product, std::int32_t kind, bool ownedByTrack, Track* ownerTrack);
    /** Deletes the effects. */
    ~InsertEffectGroup() override;

    /** "Effect". */
    const char* getChildTypeName() const override { return "Effect"; }
    /** The container's product. */
    ProductContext* getProduct() const override { return InsertEffectContainerInfo::getProduct(); }
    /** The per-rack maximum. */
    std::int32_t getMaxNumChildren() const override;
    /** Within the per-rack maximum and, once the performance is known, what it still allows. */
    std::int32_t getNumCreatableChildren (std::int32_t requested) const override;
    /** A new effect named after the index, at that position. */
    ServerObject* createChild (std::int32_t index) override;
    /** Renews positions and names behind the new effects. */
    void childrenAdded (std::int32_t index, std::int32_t count) override;
    /** Renews positions and names from the gap on. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override;
    /** Renews every position and name. */
    void childrenRearranged (const std::vector<std::int32_t>& newOrder) override;
    /** An effect added while the group is active starts at once. */
    void childAddedOnEngineThread (std::int32_t index) override;

    /** True when a refused cost disables the owning track. */
    bool isOwnedByTrack() const override { return ownedByTrack; }
    /** The owning track, or null. */
    Track* getOwnerTrack() const override { return ownerTrack; }

    /** Sets the owning track and, as performance, `trackPerformance`. */
    void setOwnerTrack (Track* track, Performance* trackPerformance);
    /** Sets the performance of every effect. */
    void setPerformance (Performance* newPerformance);
    /** The performance, or null. */
    Performance* getPerformance() const noexcept { return performance; }

    /** Starts every effect on processing chain `chain` (0 or 1), drawing on `services`. */
    void activateOnChain (std::int32_t chain, const MixerServices& services);
    /** Stops every effect; the chain index becomes -1. */
    void deactivateAll();
    /** Once per engine tick: entry i of `slots` gets effect i's slot (255 when silent), the
        entries up to `count` behind the effects 255. */
    void tickEffects (const ModulationSourceData* voices, std::uint8_t* slots, std::int32_t count);
    /** The effects' cost triples, summed. */
    std::array<std::int32_t, 3> sumHeldCosts() const;
    /** The effects that hold a slot or have one reserved. */
    std::int32_t countEffectSlotsHeld() const;
    /** The chain the group runs on, -1 while inactive. */
    std::int32_t getChainIndex() const noexcept { return chainIndex; }
    /** The effect at an index, or null. */
    DynamicInsertEffect* getEffect (std::int32_t index) const;

private:
    void renewIndicesFrom (std::int32_t index);

    const bool ownedByTrack;
    Track* ownerTrack;
    Performance* performance = nullptr;
    std::int32_t chainIndex = -1;
    MixerServices services;
};
} // namespace Corvane
