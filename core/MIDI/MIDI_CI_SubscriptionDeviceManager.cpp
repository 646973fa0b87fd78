#include "MIDI/MIDI_CI_SubscriptionDeviceManager.h"

#include "MIDI/MidiCiJson.h"
#include "Object/ObjectDirectory.h"
#include "Performance/ProductBase.h"
#include "System/Context.h"

#include <algorithm>
#include <vector>

namespace Corvane::Midi::MidiCi
{

MIDI_CI_SubscriptionDeviceManager::MIDI_CI_SubscriptionDeviceManager (Context& rootContext)
    : context (rootContext)
{
}

MIDI_CI_SubscriptionDeviceManager::~MIDI_CI_SubscriptionDeviceManager()
{
    std::vector<std::string> ids;
    {
        const std::lock_guard lock (mutex);
        for (const auto& entry : subscriptions)
            ids.push_back (entry.first);
    }
    for (const auto& id : ids)
        sendEnd (id);

    std::set<Object*> watched;
    {
        const std::lock_guard lock (mutex);
        subscriptions.clear();
        startOrder.clear();
        watched.swap (watchedObjects);
        if (watchedPerformance != nullptr)
            watched.insert (watchedPerformance);
        watchedPerformance = nullptr;
    }
    for (auto* object : watched)
        object->removeListener (this);
}

void MIDI_CI_SubscriptionDeviceManager::attachToCurrentPerformance()
{
    auto* directory = context.getObjectServer();
    if (directory == nullptr)
        return;
    Object* performance = nullptr;
    {
        const auto found = directory->findObjectByPath ("|Current Performance");
        performance = found.get();
    }
    if (performance == nullptr)
        return;
    {
        const std::lock_guard lock (mutex);
        watchedPerformance = performance;
    }
    performance->addListener (this);
}

void MIDI_CI_SubscriptionDeviceManager::setSendFunction (SendFunction function)
{
    const std::lock_guard lock (mutex);
    sendFunction = std::move (function);
}

void MIDI_CI_SubscriptionDeviceManager::registerSubscription (const std::string& subscribeId, std::uint32_t subscriberMuid, bool refresh,
                                                              const std::string& productResource)
{
    std::string forgotten;
    {
        const std::lock_guard lock (mutex);
        if (! subscriptions.insert_or_assign (subscribeId, Subscription { subscriberMuid, refresh, productResource }).second)
            return;
        startOrder.push_back (subscribeId);
        if (startOrder.size() > maxSubscriptions)
        {
            const auto oldest = subscriptions.find (startOrder.front());
            forgotten = oldest->second.productResource;
            subscriptions.erase (oldest);
            startOrder.pop_front();
        }
    }
    tellProductEnded (forgotten);
}

void MIDI_CI_SubscriptionDeviceManager::unregisterSubscription (const std::string& subscribeId)
{
    std::string ended;
    {
        const std::lock_guard lock (mutex);
        const auto found = subscriptions.find (subscribeId);
        if (found == subscriptions.end())
            return;
        ended = found->second.productResource;
        subscriptions.erase (found);
        startOrder.erase (std::find (startOrder.begin(), startOrder.end(), subscribeId));
    }
    tellProductEnded (ended);
}

void MIDI_CI_SubscriptionDeviceManager::tellProductEnded (const std::string& productResource)
{
    // Outside the lock: the product may register or end subscriptions from its answer.
    if (auto* product = ProductBase::getInstance(); product != nullptr && ! productResource.empty())
        product->subscriptionEnded (context, productResource);
}

bool MIDI_CI_SubscriptionDeviceManager::hasSubscription (const std::string& subscribeId) const
{
    const std::lock_guard lock (mutex);
    return subscriptions.count (subscribeId) > 0;
}

void MIDI_CI_SubscriptionDeviceManager::setCachedValue (const std::string& path, const std::string& value)
{
    const std::lock_guard lock (mutex);
    valueCache[path] = value;
}

void MIDI_CI_SubscriptionDeviceManager::removeCachedValue (const std::string& path)
{
    const std::lock_guard lock (mutex);
    valueCache.erase (path);
}

std::string MIDI_CI_SubscriptionDeviceManager::getCachedValue (const std::string& path) const
{
    const std::lock_guard lock (mutex);
    const auto found = valueCache.find (path);
    return found != valueCache.end() ? found->second : std::string();
}

void MIDI_CI_SubscriptionDeviceManager::watchObject (Object* object, std::int32_t action)
{
    if (object == nullptr || (action != 0 && action != 1))
        return;

    if (action == 1)
    {
        object->removeListener (this);
        const std::lock_guard lock (mutex);
        watchedObjects.erase (object);
        valueCache.erase (object->getFullPath());
        return;
    }

    {
        const std::lock_guard lock (mutex);
        watchedObjects.insert (object);
    }
    object->addListener (this);
    const auto value = object->getValue();
    if (value.isInt())
        setCachedValue (object->getFullPath(), "\"" + object->getValueAsString (false) + "\"");
    else if (value.isText())
        setCachedValue (object->getFullPath(), std::string (value.getTextView()));
}

void MIDI_CI_SubscriptionDeviceManager::send (const std::string& subscribeId, std::int32_t kind, const std::string& propertyPath,
                                              const std::string& value)
{
    static const char* const openings[] = { "{\"command\":\"partial\",\"subscribeId\":\"", "{\"command\":\"notify\",\"subscribeId\":\"",
                                             "{\"command\":\"end\",\"subscribeId\":\"" };
    std::uint32_t subscriber = 0;
    SendFunction sendNow;
    {
        const std::lock_guard lock (mutex);
        const auto found = subscriptions.find (subscribeId);
        if (found == subscriptions.end())
            return;
        subscriber = found->second.muid;
        sendNow = sendFunction;
    }

    MidiCiPropertyExchangeMessagePayloadBase record;
    ProductBase::makeMidiCiHeader (record, 0x38, context.getMidiCiDeviceManager().getMuid(), subscriber);
    record.setHeader (openings[kind - 1] + MidiCiJson::escape (subscribeId) + "\"}");
    record.setChunkNumbers (1, 1);
    if (kind == SubscriptionParameters::partial)
        record.setPropertyData ("{\"/" + MidiCiJson::escape (propertyPath) + "\":" + value + "}");

    if (sendNow)
        sendNow (record, { subscribeId, kind, kind == SubscriptionParameters::partial ? propertyPath : std::string() });
}

void MIDI_CI_SubscriptionDeviceManager::sendPartial (const std::string& subscribeId, const std::string& propertyPath, const std::string& value)
{
    send (subscribeId, SubscriptionParameters::partial, propertyPath, value);
}

void MIDI_CI_SubscriptionDeviceManager::sendNotify (const std::string& subscribeId)
{
    send (subscribeId, SubscriptionParameters::notify, {}, {});
}

void MIDI_CI_SubscriptionDeviceManager::sendEnd (const std::string& subscribeId)
{
    send (subscribeId, SubscriptionParameters::end, {}, {});
}

void MIDI_CI_SubscriptionDeviceManager::notifyAllSubscribers()
{
    std::vector<std::pair<std::string, bool>> entries;
    {
        const std::lock_guard lock (mutex);
        for (const auto& [id, subscription] : subscriptions)
            entries.emplace_back (id, subscription.refresh);
    }
    auto* product = ProductBase::getInstance();
    for (const auto& [id, refresh] : entries)
    {
        sendNotify (id);
        if (refresh && product != nullptr)
            product->refreshSubscription (context, id);
    }
}

void MIDI_CI_SubscriptionDeviceManager::objectChanged (Object* object)
{
    auto* product = ProductBase::getInstance();
    std::vector<SubscriptionUpdate> updates;
    if (object == nullptr || product == nullptr || ! product->collectSubscriptionUpdates (context, *object, updates))
        return;

    const auto path = object->getFullPath();
    for (const auto& update : updates)
    {
        if (update.notifyOnly)
        {
            sendNotify (update.subscribeId);
            continue;
        }
        {
            const std::lock_guard lock (mutex);
            auto& cached = valueCache[path];
            if (cached == update.value)
                continue;
            cached = update.value;
        }
        sendPartial (update.subscribeId, update.propertyPath, update.value);
    }
}

void MIDI_CI_SubscriptionDeviceManager::objectValueChanged (Object* object, std::int32_t)
{
    objectChanged (object);
}

void MIDI_CI_SubscriptionDeviceManager::objectDatabaseIdChanged (Object* object)
{
    objectChanged (object);
}

void MIDI_CI_SubscriptionDeviceManager::objectChildChanged (Object*, std::int32_t, Object*)
{
    notifyAllSubscribers();
}

void MIDI_CI_SubscriptionDeviceManager::objectChildAdded (Object*, std::int32_t, std::int32_t)
{
    notifyAllSubscribers();
}

void MIDI_CI_SubscriptionDeviceManager::objectDeleted (Object* object)
{
    const std::lock_guard lock (mutex);
    watchedObjects.erase (object);
    if (watchedPerformance == object)
        watchedPerformance = nullptr;
}

} // namespace Corvane::Midi::MidiCi
