/*
 * Manages one value-lane slot: it builds the lane object for the chosen type, names it, and saves
 * and loads it. The type number ties everything together: it picks the class, indexes the library
 * names and equals the message's lane case, so the three must stay in step. Off and the types
 * without a class hold a Volume lane as a placeholder, so there is a sequence control to save, but
 * that lane's own data stays out of the message. Loading sets the type before it touches the lane.
 */
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Sequencing/FixedModPitchLane.h"
#include "Sequencing/FixedModStepSeqLane.h"
#include "Sequencing/PitchLane.h"
#include "Sequencing/PulseWidthLane.h"
#include "Sequencing/RhythmicStepGeneratorLaneList.h"
#include "Sequencing/ShapeLane.h"
#include "Sequencing/StepSeqLane.h"
#include "Sequencing/VectorEGLane.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VolumeLane.h"

#include "Database/SoundDatabase.pb.h"

#include <array>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;
namespace LaneType = RhythmicStepGeneratorLaneType;

namespace
{
/** Makes the message's case of a type 3 to 11 present. */
void selectCase (zpm::RhythmicStepGeneratorLane& message, std::int32_t type)
{
    // Calling a mutable accessor is enough to set the oneof, even if no field follows. Types 0 to
    // 2 leave it unset, which reads back as 0, Off.
    switch (type)
    {
        case LaneType::sample: message.mutable_vesk(); break;
        case LaneType::pitch: message.mutable_pitch(); break;
        case LaneType::stepSeq: message.mutable_step_seq(); break;
        case LaneType::vectorEG: message.mutable_vector_eg(); break;
        case LaneType::volume: message.mutable_volume(); break;
        case LaneType::gate: message.mutable_pulse_width(); break;
        case LaneType::shape: message.mutable_shape(); break;
        case LaneType::fixedModPitch: message.mutable_fixed_mod_pitch(); break;
        case LaneType::fixedModStepSeq: message.mutable_fixed_mod_step_seq(); break;
        default: break;
    }
}

/** True when the slot's object is the lane class of its type: Off and the stored-only types hold
    a Volume lane. */
bool holdsOwnLane (std::int32_t type)
{
    // Gives true for 3 to 11. Volume (7) passes while Off (0) does not, although both hold a
    // Volume lane.
    return type >= LaneType::sample && type < LaneType::count;
}

// Indexed by type number, so the order must follow the LaneType constants: entry 8 is "Gate Lane".
// A new type needs its entry at the same position.
constexpr std::array<const char*, LaneType::count> additionalTypes { "Off Lane", "Zebrik Lane", "TQ9 Lane", "Sample Lane", "Pitch Lane",
                                                                     "Step Seq Lane", "Vector EG Lane", "Volume Lane", "Gate Lane",
                                                                     "Shape Lane", "Fixed Mod Pitch Lane", "Fixed Mod Step Sequencer Lane" };
}

DynamicRhythmicStepGeneratorLane::DynamicRhythmicStepGeneratorLane (const char* name, RhythmicStepGeneratorLaneList* owner,
                                                                    std::int32_t index, bool loopOnlyLane)
    : StorableServerObject (name), list (owner), laneIndex (index), loopOnly (loopOnlyLane)
{
    setDatabaseDataType (zpm::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE);
    registerNameAndTypeParameters (&GenericDescriptors::nameString(), &typeDescriptor, LaneType::off);
    // Comes after the registration because the default name takes its prefix from the typed
    // object.
    applyDefaultName();
}

RhythmicStepGeneratorLaneBase* DynamicRhythmicStepGeneratorLane::createTypedObject (std::int32_t type)
{
    switch (type)
    {
        case LaneType::sample: return new VeskLane ("Sample Lane", laneIndex, loopOnly);
        case LaneType::pitch: return new PitchLane ("Pitch Lane", laneIndex, loopOnly);
        case LaneType::stepSeq: return new StepSeqLane ("Step Seq Lane", laneIndex, loopOnly);
        case LaneType::vectorEG: return new VectorEGLane ("Vector EG Lane", laneIndex, loopOnly);
        case LaneType::gate: return new PulseWidthLane ("Gate Lane", laneIndex, loopOnly);
        case LaneType::shape: return new ShapeLane ("Shape Lane", laneIndex, loopOnly);
        case LaneType::fixedModPitch: return new FixedModPitchLane ("Fixed Mod Pitch Lane", laneIndex, loopOnly);
        case LaneType::fixedModStepSeq: return new FixedModStepSeqLane ("Fixed Mod Step Seq Lane", laneIndex, loopOnly);
        // Serves Volume itself as well as Off, 1 and 2. Saving and loading use the lane without a
        // null check, so each type must yield an object.
        default: return new VolumeLane ("Volume Lane", laneIndex, loopOnly);
    }
}

std::string DynamicRhythmicStepGeneratorLane::getDefaultName() const
{
    const auto* lane = getTypedObject();
    // The index counts from 0 and the name from 1: a Fixed Mod Pitch lane at index 2 becomes
    // "Fixed Mod Pitch Lane 3".
    return std::string (lane != nullptr ? lane->getDisplayNamePrefix() : "") + std::to_string (laneIndex + 1);
}

const char* DynamicRhythmicStepGeneratorLane::getAdditionalType() const
{
    const auto type = static_cast<std::int32_t> (getType());
    return type >= 0 && type < LaneType::count ? additionalTypes[static_cast<std::size_t> (type)] : additionalTypes[0];
}

void DynamicRhythmicStepGeneratorLane::fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info)
{
    // The field is repeated and adding appends, so without the clear an entry set earlier would
    // remain beside this one.
    info.clear_additional_type();
    info.add_additional_type (getAdditionalType());
}

void DynamicRhythmicStepGeneratorLane::childValueChanged (Object* child, std::int32_t changeType)
{
    // The child is compared by address, so a change of the name or of the lane object goes
    // straight to the base class. A slot without a list has nothing to refresh.
    if (child == &typeParameter && list != nullptr)
        list->updateTypeAvailability();

    StorableServerObject::childValueChanged (child, changeType);
}

void DynamicRhythmicStepGeneratorLane::writeToMessage (zpm::RhythmicStepGeneratorLane& message)
{
    auto* lane = getTypedObject();
    lane->getSequenceControl().writeToMessage (*message.mutable_sequence_control());
    message.set_name (std::string (nameParameter.getValue().getTextView()));
    getUuidBytes (*message.mutable_copied_from_uuid());

    const auto type = static_cast<std::int32_t> (getType());
    selectCase (message, type);
    // Without this test an Off slot would let its placeholder Volume lane write itself, and a
    // message with the volume case loads as type 7 instead of Off.
    if (holdsOwnLane (type))
        lane->writeToLaneMessage (message);
}

void DynamicRhythmicStepGeneratorLane::readFromMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    // Must precede getTypedObject() below: changing the type replaces the lane, and a pointer
    // taken before would refer to the old one.
    typeParameter.setValueFromStorage (Value::makeInt (static_cast<std::int32_t> (message.lane_case())));
    nameParameter.setValue (Value::makeText (message.name()), ChangeType::direct);
    setUuid (message.copied_from_uuid());

    auto* lane = getTypedObject();
    // Asks for the slot's present type, not the message's case, because a type that is not
    // available here is refused and the slot then keeps another lane.
    if (holdsOwnLane (static_cast<std::int32_t> (getType())))
        lane->readFromLaneMessage (message);

    lane->getSequenceControl().readFromMessage (message.sequence_control());
}
} // namespace Corvane
