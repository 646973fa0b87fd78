#pragma once

#include "Bank/Arpeggiator.pb.h"
#include "Object/DynamicTypedObject.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlotBase.h"
#include "Sequencing/Arpeggiator/ArpeggiatorTarget.h"
#include "Storage/StorableServerObject.h"
#include "Undo/TypeChangeAction.h"

namespace Corvane
{
class ArpeggiatorSlot;

/** The arpeggiator of a performance or a track: "Type" ("Off" or "Standard") chooses the object
    "Object", a standard arpeggiator slot or an empty one. It is also the slot's target: the
    owner derives from it to play the slot's notes and give its channel values and filter flags;
    by itself it plays nothing, follows every controller and gives no channel values. */
class DynamicArpeggiator
    : public StorableServerObject<ZubiProtocolMessage::DynamicArpeggiator, DynamicTypedObject<ArpeggiatorSlotBase, std::int32_t, TypeChangeAction>, 0>,
      public ArpeggiatorTarget
{
public:
    /** The types. */
    enum Type : std::int32_t
    {
        off = 0,
        standard = 1
    };

    /** An "Off" arpeggiator named `name`. */
    explicit DynamicArpeggiator (const char* name = "Arpeggiator");

    /** Standard: a slot playing into this target; any other type: an empty arpeggiator. */
    ArpeggiatorSlotBase* createTypedObject (std::int32_t type) override;

    /** Only a standard arpeggiator is written, into `arpeggiator_standard`; "Off" leaves the oneof empty. */
    void writeToMessage (ZubiProtocolMessage::DynamicArpeggiator& message) override;
    /** The type from the oneof (a note repeater reads as "Off"), then the standard slot's settings. */
    void readFromMessage (const ZubiProtocolMessage::DynamicArpeggiator& message) override;

    /** True while an edit replaces the arpeggiator object; the engine leaves it alone then. */
    bool isPaused() const noexcept { return const_cast<DynamicArpeggiator*> (this)->getPauser().isPaused(); }
    /** Type "Standard" with "Enable" on, and not paused. */
    bool isArpeggiatorActive() const;
    /** The standard slot, or null. */
    ArpeggiatorSlot* getSlot() const;
    /** The current arpeggiator object. */
    ArpeggiatorSlotBase& getArpeggiator() const { return *getTypedObject(); }

    /** The owner's activation; a slot built while it is set starts active. */
    void setOwnerActive (bool isActive) noexcept { ownerActive = isActive; }
    /** Whether the owner is active. */
    bool isOwnerActive() const noexcept { return ownerActive; }

    /** Plays nothing; owners that sound the arpeggiator's notes override it. */
    void sendMidiMessage (const MidiMessage& message) override { (void) message; }
    /** Both flags on. */
    MidiFilterFlags getMidiFilterFlags() const override { return {}; }
    /** None: the slot starts from the channel defaults. */
    const ChannelValues* getOwnerChannelValues() const override { return nullptr; }

private:
    bool ownerActive = false;
};
} // namespace Corvane
