#pragma once

#include "Parameter/DynamicSizeObjectGroupBase.h"
#include "Undo/ChildDeleteAction.h"
#include "Undo/DynamicModulatorTypeChangeAction.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <memory>
#include <string>
#include <vector>

namespace ZubiProtocolMessage
{
class Modulator;
}

namespace Corvane
{
class DynamicModulator;
class ModulationContext;

/** The "Modulators" of an owner: up to 32 modulator holders, holder k offering the source ids
    first + 4k .. first + 4k + 3. Whenever holders are added, removed or moved, the selectors that
    point at them are moved along, so that routings stay with their holder, not its position. */
class DynamicModulatorListBase : public DynamicSizeObjectGroupBase
{
public:
    /** The largest number of holders. */
    static constexpr std::int32_t maxHolders = 32;
    /** The source ids of one holder. */
    static constexpr std::int32_t idsPerHolder = 4;

    /** Deletes the holders' selectors along with the holders, and takes them back on undo. */
    class ChildModulatorDeleteAction : public ChildDeleteAction
    {
    public:
        using ChildDeleteAction::ChildDeleteAction;
        /** Keeps the selectors of every deleted holder (first perform only), then deletes them. */
        bool perform() override;
        /** Recreates the holders, then points the kept selectors at them again. */
        bool undo() override;

    private:
        std::vector<std::unique_ptr<DynamicModulatorTypeChangeAction::SelectorRecord>> snapshots;
        bool snapshotsTaken = false;
    };

    /** An empty list "Modulators" in `context`, owning `idCount` ids from `firstId`; holders
        are named after `displayPrefix`. */
    DynamicModulatorListBase (ModulationContext* context, std::int32_t firstId, std::int32_t idCount, std::string displayPrefix);

    /** A new holder at `index`. */
    virtual DynamicModulator* createHolder (std::int32_t index) = 0;

    /** 32. */
    std::int32_t getMaxNumChildren() const override;
    /** At most the free holders and the free ids. */
    std::int32_t getNumCreatableChildren (std::int32_t requested) const override;
    /** `createHolder`. */
    ServerObject* createChild (std::int32_t index) override;
    /** The delete action that keeps the holders' selectors. */
    std::unique_ptr<ChildDeleteAction> createChildDeleteAction (std::int32_t index, std::int32_t count) override;
    /** Resets the selectors of the holders about to go. */
    void childrenAboutToBeRemoved (std::int32_t index, std::int32_t count) override;
    /** Moves the selectors of the holders after the new ones, then renames. */
    void childrenAdded (std::int32_t index, std::int32_t count) override;
    /** Moves the selectors of the holders after the gap, then renames. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override;
    /** Moves the selectors of every holder that moved, then renames. */
    void childrenRearranged (const std::vector<std::int32_t>& newOrder) override;

    /** Reads the holders from stored items; `placeByStoredIds` places them by their deprecated
        ids, to be completed by `applyIdPlacement`. */
    void readFromMessages (const google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items, bool placeByStoredIds = false);
    /** Completes a read that placed holders by stored id. */
    void applyIdPlacement();
    /** Writes every holder in list order. */
    void writeToMessages (google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items) const;

    /** The holder at a position, or null. */
    DynamicModulator* getHolder (std::int32_t position) const;
    /** The holder that offers an id, when it exists and offers that output; null otherwise. */
    DynamicModulator* findHolderForId (std::int32_t id) const;

    /** The context of the holders' sources. */
    ModulationContext* getContext() const noexcept { return context; }
    /** The first source id of the block. */
    std::int32_t getFirstId() const noexcept { return firstId; }
    /** The number of source ids of the block. */
    std::int32_t getIdCount() const noexcept { return idCount; }
    /** The prefix of default names. */
    const std::string& getDisplayPrefix() const noexcept { return displayPrefix; }
    /** The sub-rate ticks one evaluation of a new modulator stands for. */
    std::int32_t getTickCount() const noexcept { return tickCount; }
    /** Sets the tick count handed to new modulators. */
    void setTickCount (std::int32_t ticks) noexcept { tickCount = ticks; }
    /** The pending placement of a read by stored ids (empty otherwise). */
    const std::vector<std::int32_t>& getPlacement() const noexcept { return placement; }

protected:
    /** Called on the holders about to be removed before their selectors are reset. */
    virtual void holdersAboutToBeRemoved (std::int32_t index, std::int32_t count);

private:
    void remapFrom (std::int32_t position);

    ModulationContext* const context;
    const std::int32_t firstId;
    const std::int32_t idCount;
    const std::string displayPrefix;
    std::int32_t tickCount = 1;
    std::vector<std::int32_t> placement;
};
} // namespace Corvane
