#pragma once

#include "Catalogue/Sequencing/ValueLaneTypeParameterDescriptor.h"
#include "Library/DatabaseObject.h"
#include "Object/NamedDynamicTypedObject.h"
#include "Sequencing/RhythmicStepGeneratorLaneBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"
#include "Undo/TypeChangeAction.h"

#include <string>

namespace Corvane
{
class RhythmicStepGeneratorLaneList;

/** The value-lane types. */
namespace RhythmicStepGeneratorLaneType
{
constexpr std::int32_t off = 0, zebrik = 1, tq9 = 2, sample = 3, pitch = 4, stepSeq = 5, vectorEG = 6, volume = 7, gate = 8, shape = 9,
                       fixedModPitch = 10, fixedModStepSeq = 11;
/** The number of types. */
constexpr std::int32_t count = 12;
} // namespace RhythmicStepGeneratorLaneType

/** One slot of a generator's value lanes: "Name", "Type" and the lane "Object" of that type.
    Changing "Type" replaces the object while the engine holds the slot paused. Saved to the
    sound library on its own as data type 15. */
class DynamicRhythmicStepGeneratorLane
    : public StorableServerObject<ZubiProtocolMessage::RhythmicStepGeneratorLane,
                                  DatabaseObject<NamedDynamicTypedObject<RhythmicStepGeneratorLaneBase, std::int32_t, TypeChangeAction>>, 0>
{
public:
    /** An Off slot of `list` (may be none) whose lane reads the record of `laneIndex`. */
    DynamicRhythmicStepGeneratorLane (const char* name, RhythmicStepGeneratorLaneList* list, std::int32_t laneIndex, bool loopOnly);

    /** The lane object of a type (a Volume lane for Off and the types without a lane of their own). */
    RhythmicStepGeneratorLaneBase* createTypedObject (std::int32_t type) override;
    /** The object's name prefix and the lane index + 1. */
    std::string getDefaultName() const override;
    /** The database's additional type of the current type. */
    const char* getAdditionalType() const;
    /** The library row's additional type is the current type's alone. */
    void fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info) override;
    /** A type change refreshes which types the list offers, then replaces the object. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Writes the sequence control, name, identity and the lane's own case. */
    void writeToMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the type (refused when not available here), name, identity, the lane and its sequence control. */
    void readFromMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

    /** The lane index the slot was created with. */
    std::int32_t getLaneIndex() const noexcept { return laneIndex; }
    /** The slot's type descriptor. */
    ValueLaneTypeParameterDescriptor& getTypeDescriptor() noexcept { return typeDescriptor; }
    /** True while the engine must leave the slot's lanes alone. */
    bool isPaused() noexcept { return getPauser().isPaused(); }

private:
    RhythmicStepGeneratorLaneList* list;
    std::int32_t laneIndex;
    bool loopOnly;
    ValueLaneTypeParameterDescriptor typeDescriptor;
};
} // namespace Corvane
