#pragma once

#include "Bank/Track.pb.h"
#include "Mixer/MixerServices.h"
#include "Mixer/SignalUsers.h"
#include "Mixer/SoundingTrackData.h"
#include "Mixer/Track.h"
#include "Object/DelayedActivationBase.h"
#include "Object/NamedDynamicTypedObject.h"
#include "Storage/StorableServerObject.h"
#include "Mixer/DynamicTrackTypeChangeAction.h"

namespace Corvane
{
/** The slot of one track of a performance: "Name", "Type" (0 Off, 1 Instrument, 2 Audio, 3 Aux)
    and the concrete track of that type.

    It is also the unit of sound activation: tick by tick it asks the edit-transaction thread for
    a sound of its track while the track can sound and is enabled, fades the sound out when
    "Enable" goes off and has it released 19 ticks later. */
class DynamicTrack : public StorableServerObject<ZubiProtocolMessage::Track, NamedDynamicTypedObject<Track, std::int32_t, DynamicTrackTypeChangeAction>, 1>,
                     public DelayedActivationBase,
                     public Object::Listener
{
public:
    /** What the engine has asked of the edit-transaction thread. */
    enum Request : std::int32_t
    {
        noRequest = 0,
        activationRequested = 1,
        releaseRequested = 2
    };

    /** The track types. */
    enum Type : std::int32_t
    {
        off = 0,
        instrument = 1,
        audio = 2,
        aux = 3
    };

    /** An "Off" track. */
    explicit DynamicTrack (const char* name);
    ~DynamicTrack() override;

    /** A concrete track of the type. */
    Track* createTypedObject (std::int32_t type) override;
    /** The text of the current type and " Track"; in a list, then the number of the tracks of
        that type up to this one ("Instrument Track 2"). */
    std::string getDefaultName() const override;

    /** The selectors that select this track now. */
    SignalUsers& getSignalUsers() noexcept { return signalUsers; }

    /** The engine shares and the mixer chain the track sounds on (null: the performance does not
        sound); the performance hands them over when it starts and stops sounding. */
    void setMixerServices (const MixerServices* services, std::int32_t chainIndex);
    /** Once per engine tick: completes due activations and deactivations, asks for a sound when
        the track may sound and has none, and ticks the track's sounds. */
    void tickTrack();
    /** Unless one is asked already, asks the edit-transaction thread to release the sound; a
        refused request is asked again on the next tick. */
    void requestRelease();
    /** Releases every sound of the track on the engine and deletes them here. */
    void releaseSounding (bool keepNotes);
    /** The request in flight. */
    Request getRequest() const noexcept { return request.load(); }

    /** Nothing: the sound became active. */
    void onActivate() override {}
    /** The fade is over: the sound is released. */
    void onDeactivate() override { requestRelease(); }
    /** "Enable" of the track changed. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    /** The old track's sound is released before it goes. */
    void aboutToReplaceTypedObject (Track* oldObject) override;
    /** Watches the new track's "Enable". */
    void typedObjectSet (Track* newObject) override;

    /** Runs the function with the owning performance's engine work suspended: a track's kind
        is read by the performance's whole periodic work, not by the track's tick alone. Without
        a performance, the slot's own pause. */
    void runWithEngineSafety (const std::function<void()>& function) override;
    /** Sets "Type" from the variant the entry holds (first pass of reading a performance). */
    void readTypeFromMessage (const ZubiProtocolMessage::Track& message);
    /** Writes the name and the variant of the type. */
    void writeToMessage (ZubiProtocolMessage::Track& message) override;
    /** Reads the type, then the name. */
    void readFromMessage (const ZubiProtocolMessage::Track& message) override;

private:
    void createSound();
    void reactToEnable();
    void runOnEngine (const std::function<void()>& function);
    void watchEnable (Track* track);

    SignalUsers signalUsers;
    const MixerServices* mixerServices = nullptr;
    std::int32_t chainIndex = 0;
    std::atomic<Request> request { noRequest };
    BoolParameter* watchedEnable = nullptr;
};
} // namespace Corvane
