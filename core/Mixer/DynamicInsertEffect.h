#pragma once

#include "Engine/FixedCostAllocationTrackerBase.h"
#include "Library/DatabaseObject.h"
#include "Mixer/DelayedDynamicEffectEnablement.h"
#include "Mixer/EffectBase.h"
#include "Object/DelayedActivationBase.h"
#include "Object/NamedDynamicTypedObject.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Fx/Effect.pb.h"
#include "Undo/TypeChangeAction.h"

#include <array>
#include <cstdint>
#include <string>

namespace Corvane
{
class EffectSlotManager;
class InsertEffectContainerInfo;
class Performance;
class ModulationSourceData;

/** One entry of an insert-effect rack: "Name", "Type" (an effect algorithm) and the algorithm's
    parameter object "Object". While its rack sounds it holds a slot of the effect slot pool, and
    while its "Enable" is on the algorithm's fixed mixer cost; both may be granted a few ticks
    after being asked and are let go only after the slot has faded out.

    An effect read with an algorithm identifier that is not registered shows "Off" but keeps the
    stored identifier and data and writes them back unchanged until its type is changed. */
class DynamicInsertEffect : public StorableServerObject<ZubiProtocolMessage::Effect, DatabaseObject<NamedDynamicTypedObject<EffectBase, std::int32_t, TypeChangeAction>>, 1>,
                            public Object::Listener,
                            public DelayedActivationBase
{
public:
    /** A slot index or chain index that means none. */
    static constexpr std::uint8_t none = 255;

    /** An "Off" effect named `name` in the rack `container`. */
    DynamicInsertEffect (const char* name, InsertEffectContainerInfo& container);
    /** Gives the slot back on the engine first when it holds one. */
    ~DynamicInsertEffect() override;

    /** Stores the position in the rack and applies the default name. */
    void setIndex (std::int32_t index);
    /** The position in the rack. */
    std::int32_t getIndex() const noexcept { return index; }
    /** "Effect " and the position + 1. */
    std::string getDefaultName() const override;
    /** The rack's product. */
    ProductContext* getProduct() const override;
    /** The rack's performance changed: the effect object and later ones are built for it. */
    void setPerformance (Performance* newPerformance);

    /** The parameter object of a registered algorithm (throws std::out_of_range outside the registry). */
    EffectBase* createTypedObject (std::int32_t type) override;
    /** Lets the engine pass a tick boundary before the old object goes. */
    void aboutToReplaceTypedObject (EffectBase* oldObject) override;
    /** Watches the new object's "Enable". */
    void typedObjectSet (EffectBase* newObject) override;
    /** Fades the old algorithm out before the new one takes its cost. */
    void typedObjectChanged (EffectBase* newObject) override;
    /** A user's type change drops a kept unknown identifier. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** Follows the watched "Enable". */
    void objectValueChanged (Object* object, std::int32_t changeType) override;

    /** The library row lists the current algorithm's additional type and name. */
    void fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info) override;

    /** Name, algorithm identifier, the object's data and the copied-from identifier. */
    void writeToMessage (ZubiProtocolMessage::Effect& message) override;
    /** Type (unknown identifiers give "Off"), name, the object's data, the copied-from identifier. */
    void readFromMessage (const ZubiProtocolMessage::Effect& message) override;

    /** The rack got processing chain `chainIndex`: competes for a slot of the pool. */
    void startSounding (std::int32_t chainIndex);
    /** Gives the slot and the cost back. */
    void stopSounding();
    /** Once per engine tick: advances both activations, writes this effect's slot (or 255) into
        `slotEntry` and refreshes the slot's request. */
    void tick (const ModulationSourceData* voices, std::uint8_t& slotEntry);
    /** (0, 0, mixer cost held). */
    std::array<std::int32_t, 3> getCostUsage() const noexcept;

    /** Takes a slot of the pool when none is held; true when one is held. */
    bool isDue() override;
    /** Takes a slot, points its request and context at the chain, then asks for the cost. */
    void onActivate() override;
    /** Resets the slot to "Off", gives it back and releases the cost. */
    void onDeactivate() override;

    /** The effect slot held, 255 when none. */
    std::uint8_t getSlotIndex() const noexcept { return slotIndex; }
    /** The processing chain, 255 while the rack does not sound. */
    std::uint8_t getChainIndex() const noexcept { return chainIndex; }
    /** True while a pool reservation is outstanding. */
    bool hasReservation() const noexcept { return reservationOutstanding; }
    /** The cost activation. */
    DelayedDynamicEffectEnablement& getEnablement() noexcept { return enablement; }
    /** The rack. */
    InsertEffectContainerInfo& getContainer() const noexcept { return container; }
    /** The identifier bytes kept from an unknown stored type (empty when none is kept). */
    const std::string& getKeptIdentifier() const noexcept { return keptIdentifier; }

private:
    friend class DelayedDynamicEffectEnablement;

    EffectSlotManager& pool() const;
    void takeSlot();
    void watchEnable (EffectBase* object, bool watch);
    void runOnEngine (const std::function<void()>& function);

    InsertEffectContainerInfo& container;
    Performance* performance = nullptr;
    std::int32_t index = 0;
    std::uint8_t chainIndex = none;
    std::uint8_t slotIndex = none;
    bool reservationOutstanding = false;
    bool changed = false;
    DelayedDynamicEffectEnablement enablement { *this };
    ParameterBase* watchedEnable = nullptr;
    bool reading = false;
    bool keepsUnknownType = false;
    std::string keptIdentifier, keptData;
};
} // namespace Corvane
