#pragma once

#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "SampleBank/MultiSampleSetVelocityZoneBase.h"
#include "Storage/StorableServerObject.h"

#include "Bank/PCM/MultiSampleSet.pb.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
/** A slot of a multisample set's zone list: "Name", "Type" and the typed zone "Object", a
    multisample zone (type 0) or a wave-sequence zone (type 1). A change of "Type" replaces the
    typed zone and names the slot after it until the user names the slot.

    Stand-in for the generic named typed-object switch: it does not yet pause the slot's sub-rate
    processing while the typed zone is replaced. */
class DynamicMultiSampleSetVelocityZone
    : public StorableServerObject<ZubiProtocolMessage::MultiSampleSet_VelocityZone, ServerObject, 0>
{
public:
    /** What every typed zone is: a zone that reads and writes one stored zone. */
    using TypedZone = TypedStorableObjectBase<ZubiProtocolMessage::MultiSampleSet_VelocityZone, MultiSampleSetVelocityZoneBase>;

    /** A slot with this name holding a multisample zone. */
    explicit DynamicMultiSampleSetVelocityZone (const char* name);
    /** Detaches the children before they die. */
    ~DynamicMultiSampleSetVelocityZone() override;

    /** The zone of a type: 1 a wave-sequence zone, any other a multisample zone. */
    static std::unique_ptr<TypedZone> createZone (std::int32_t type, std::int32_t index);

    /** The typed zone. */
    MultiSampleSetVelocityZoneBase& getZone() const noexcept { return *zone; }
    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }
    /** "Type". */
    IntParameter& getTypeParameter() noexcept { return type; }
    /** The slot's position in its list (0 outside one). */
    std::int32_t getIndex() const;

    /** Writes the typed zone. */
    void writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;
    /** Sets "Type" from the stored kind, then lets the typed zone read. */
    void readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;

    /** Rebuilds the typed zone after "Type" changed; marks the slot user-named after "Name" changed. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

private:
    void rebuildZone();

    ParameterBaseWithValue<std::string> nameParameter;
    IntParameter type;
    std::unique_ptr<TypedZone> zone;
    bool userNamed = false;
    bool applyingDefaultName = false;
};
} // namespace Corvane
