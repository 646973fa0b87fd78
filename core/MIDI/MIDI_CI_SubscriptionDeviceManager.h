#pragma once

#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"
#include "MIDI/SubscriptionParameters.h"
#include "Object/Object.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace Corvane
{
class Context;
}

namespace Corvane::Midi::MidiCi
{

/** Keeps the MIDI-CI Property Exchange subscriptions and sends their updates (Subscription
    messages, sub-id 0x38): partial when a watched value changes, notify when the current
    performance changes, end when the manager goes. The product decides which change concerns
    which subscription. Its state is locked; nothing is sent while the lock is held. */
class MIDI_CI_SubscriptionDeviceManager : public Object::Listener
{
public:
    /** Sends one Subscription message. */
    using SendFunction = std::function<void (const MidiCiPropertyExchangeMessagePayloadBase&, const SubscriptionParameters&)>;

    /** A manager of the root `context` with no subscriptions. */
    explicit MIDI_CI_SubscriptionDeviceManager (Context& context);

    /** Sends end to every subscriber and stops listening to what it still watches. */
    ~MIDI_CI_SubscriptionDeviceManager() override;

    /** Listens to the object at "|Current Performance", when there is one. */
    void attachToCurrentPerformance();

    /** Sets the function that sends the messages (empty: they are dropped). */
    void setSendFunction (SendFunction function);

    /** The most subscriptions kept, far more than a MIDI network asks for; one started beyond it
        makes the oldest be forgotten (without an end message), so that a flood of subscription
        starts cannot fill the memory. */
    static constexpr std::size_t maxSubscriptions = 256;

    /** Adds or replaces a subscription; a new one beyond the most kept forgets the oldest. A
        subscription registered with a product resource is the product's: when it ends
        (unregistered or forgotten) the product's `subscriptionEnded` hears that resource. */
    void registerSubscription (const std::string& subscribeId, std::uint32_t subscriberMuid, bool refresh,
                               const std::string& productResource = {});
    /** Removes a subscription when present. */
    void unregisterSubscription (const std::string& subscribeId);
    /** True when the id is registered. */
    bool hasSubscription (const std::string& subscribeId) const;

    /** Remembers the last value text of an object path. */
    void setCachedValue (const std::string& path, const std::string& value);
    /** Forgets the value of an object path. */
    void removeCachedValue (const std::string& path);
    /** The last value text of an object path; empty when none. */
    std::string getCachedValue (const std::string& path) const;

    /** Action 0 starts watching the object and seeds its cached value; 1 stops and forgets it. */
    void watchObject (Object* object, std::int32_t action);

    /** Sends a changed value; nothing for an unknown id. */
    void sendPartial (const std::string& subscribeId, const std::string& propertyPath, const std::string& value);
    /** Tells the subscriber to fetch the resource again; nothing for an unknown id. */
    void sendNotify (const std::string& subscribeId);
    /** Tells the subscriber that the subscription is over; nothing for an unknown id. */
    void sendEnd (const std::string& subscribeId);

    /** Sends notify to every subscriber and lets the product refresh the flagged ones. */
    void notifyAllSubscribers();
    /** Sends the updates the product finds for a changed object. */
    void objectChanged (Object* object);

    /** The value or database record of a watched object changed. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    /** See `objectValueChanged`. */
    void objectDatabaseIdChanged (Object* object) override;
    /** A child of a watched object changed: every subscriber fetches again. */
    void objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild) override;
    /** A child was added to a watched object: every subscriber fetches again. */
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    /** A watched object goes: it is forgotten. */
    void objectDeleted (Object* object) override;

private:
    struct Subscription
    {
        std::uint32_t muid = 0;
        bool refresh = false;
        std::string productResource; // empty: not the product's
    };

    void tellProductEnded (const std::string& productResource);

    void send (const std::string& subscribeId, std::int32_t kind, const std::string& propertyPath, const std::string& value);

    Context& context;
    mutable std::mutex mutex;
    Object* watchedPerformance = nullptr;
    std::set<Object*> watchedObjects;
    std::map<std::string, Subscription> subscriptions;
    std::deque<std::string> startOrder; // the subscriptions' ids, the oldest in front
    std::unordered_map<std::string, std::string> valueCache;
    SendFunction sendFunction;
};

} // namespace Corvane::Midi::MidiCi
