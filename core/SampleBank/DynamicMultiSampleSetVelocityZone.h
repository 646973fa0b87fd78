#pragma once

#include "Object/NamedDynamicTypedObject.h"
#include "SampleBank/MultiSampleSetVelocityZoneBase.h"
#include "Storage/StorableServerObject.h"
#include "Undo/TypeChangeAction.h"

#include "Bank/PCM/MultiSampleSet.pb.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
/** The typed-object switch that holds one velocity zone. */
using VelocityZoneSwitch = NamedDynamicTypedObject<MultiSampleSetVelocityZoneBase, std::int32_t, TypeChangeAction>;

/** A slot of a multisample set's zone list: "Name", "Type" and the typed zone "Object", a
    multisample zone (type 0) or a wave-sequence zone (type 1). A change of "Type" replaces the
    typed zone with the slot's sub-rate processing paused and names the slot after the new zone
    until the user names the slot. */
class DynamicMultiSampleSetVelocityZone : public StorableServerObject<ZubiProtocolMessage::MultiSampleSet_VelocityZone, VelocityZoneSwitch, 0>
{
public:
    /** What every typed zone is: a zone that reads and writes one stored zone. */
    using TypedZone = TypedStorableObjectBase<ZubiProtocolMessage::MultiSampleSet_VelocityZone, MultiSampleSetVelocityZoneBase>;

    /** A slot with this name holding a multisample zone. */
    explicit DynamicMultiSampleSetVelocityZone (const char* name);
    ~DynamicMultiSampleSetVelocityZone() override;

    /** The zone of a type: 1 a wave-sequence zone, any other a multisample zone. */
    static std::unique_ptr<TypedZone> createZone (std::int32_t type, std::int32_t index);

    /** The type factory: the zone of the type for this slot's index. */
    MultiSampleSetVelocityZoneBase* createTypedObject (std::int32_t type) override;
    /** The typed zone's default name ("MultiSample Zone " or "Wave Sequence Zone "). */
    std::string getDefaultName() const override;

    /** The typed zone. */
    MultiSampleSetVelocityZoneBase& getZone() const noexcept { return *getTypedObject(); }
    /** The slot's position in its list (0 outside one). */
    std::int32_t getIndex() const;

    /** Writes the typed zone. */
    void writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;
    /** Sets "Type" from the stored kind (the zone replaced with the slot paused), then lets the typed zone read. */
    void readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;

private:
    TypedZone& getStoredZone() const;
};
} // namespace Corvane
