/*
 * Builds the larger object tree the service tests work on and wraps their commonest requests.
 * SetUp makes the descriptors, then the objects that refer to them, starts the engine thread, and
 * only then hangs the objects below the running server's root under the tree lock. TearDown
 * removes the objects while that thread still runs, and frees the descriptors last. The request
 * helpers go through the object service instead of touching the objects, so their answers have
 * crossed the wire.
 */
#include "ServiceTestTree.h"

#include "Object/RecursiveSharedMutex.h"
#include "Server/UndoNotificationPublisher.h"

#include <algorithm>
#include <charconv>

namespace CorvaneServerTest
{
using namespace Corvane;

bool StorableItem::writeToBuffer (std::string& bytes)
{
    bytes = std::to_string (getValue().toInt());
    return true;
}

bool StorableItem::readFromBuffer (const std::string& bytes)
{
    // The whole text has to be a number: "42" is taken, while "12x", an empty text or a number
    // beyond 32 bits answers false and leaves the value as it was.
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars (bytes.data(), bytes.data() + bytes.size(), parsed);

    if (error != std::errc() || end != bytes.data() + bytes.size())
        return false;

    setValue (Value::makeInt (parsed), ChangeType::direct);
    return true;
}

ServerObject* TestItemGroup::createChild (std::int32_t index)
{
    auto* item = new StorableItem();
    // Every child shares the group's one descriptor by pointer, so that descriptor has to outlive
    // the group.
    item->initialise (getChildNameForIndex (index), &descriptor, Value::makeInt (0), 1);
    return item;
}

Value ChoiceDescriptor::convertTextToValue (const std::string& text) const
{
    // Compares with the text of each value from 0 to 3. "Choice 2" is therefore parsed to 2 even
    // though isValidValue refuses it, and an unknown text gives 0, just as "Choice 0" does.
    for (std::int32_t i = 0; i <= getMaxInt(); ++i)
        if (text == convertValueToText (Value::makeInt (i)))
            return Value::makeInt (i);

    return Value::makeInt (0);
}

void GainDescriptor::clipValue (Value& value) const
{
    // An int is pulled to the nearest bound, so 20 becomes 12 and -200 becomes -96; a value of
    // another type passes unchanged.
    if (value.isInt())
        value = Value::makeInt (std::clamp (value.toInt(), getMinInt(), getMaxInt()));
}

Value GainDescriptor::convertTextToValue (const std::string& text) const
{
    // Recorded before anything can throw, so a refused text such as "!x" is listed too.
    parsedTexts.push_back (text);

    if (! text.empty() && text.front() == '!')
        throw std::invalid_argument ("not a gain: " + text);

    // Leading digits are enough: "6 dB" gives 6, and a text without a leading number leaves the 0.
    // The result is not clipped here, so "50" gives 50.
    std::int32_t parsed = 0;
    std::from_chars (text.data(), text.data() + text.size(), parsed);
    return Value::makeInt (parsed);
}

void EngineCallThread::run()
{
    // Registered before the first round, so that each queued call runs on a thread the registry
    // already knows as the engine's.
    product.getAudioThreadRegistry().registerEngineThread();

    while (! threadShouldExit())
    {
        product.getSynchronousCallQueue().processPending();
        Thread::sleep (1);
    }
}

//==============================================================================
void ServiceTestFixture::SetUp()
{
    ServerTestFixture::SetUp();

    // A fatal failure in the base class only ends that function, so it has to be checked before
    // server() is used. TearDown still runs after this return and finds performance null.
    if (HasFatalFailure())
        return;

    undoableDescriptor = std::make_unique<IntegerParameterDescriptor> ("Test Undoable", 0, 127, &itemText,
                                                                       ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    itemDescriptor = std::make_unique<IntegerParameterDescriptor> ("Test Item", -100, 100, &itemText,
                                                                   ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    modulatableDescriptor = std::make_unique<IntegerParameterDescriptor> ("Test Modulatable", 0, 127, &itemText,
                                                                          ParameterDescriptor::NUMERIC_INT, nullptr, true, false);
    choiceDescriptor = std::make_unique<ChoiceDescriptor>();
    gainDescriptor = std::make_unique<GainDescriptor>();

    performance = std::make_unique<TestPerformance>();
    cutoff = std::make_unique<IntParameter>();
    resonance = std::make_unique<IntParameter>();
    items = std::make_unique<TestItemGroup> (*itemDescriptor);
    meter = std::make_unique<ReadOnlyParameter> (*undoableDescriptor);
    choice = std::make_unique<IntParameter>();
    broken = std::make_unique<BrokenObject>();
    unset = std::make_unique<UnsetParameter> (*choiceDescriptor);

    performance->addParameter (*cutoff, "Cutoff", undoableDescriptor.get(), Value::makeInt (10), 1);
    performance->addParameter (*resonance, "Resonance", modulatableDescriptor.get(), Value::makeInt (20), 1);
    performance->addChild (items.get());
    performance->addChild (meter.get());
    // Filled before the performance joins the server's tree.
    items->setNumChildren (3);

    auto& root = server();
    // Running before the performance is attached, because child list changes of a live performance
    // wait for this thread to process them.
    engine = std::make_unique<EngineCallThread> (root.getContext());
    engine->startThread();

    // The server is already up at this point, so its tree is changed under the write lock.
    const RecursiveSharedMutex::ScopedWriteLock lock (root.getObjectTreeLock());
    root.addParameter (*choice, "Choice", choiceDescriptor.get(), Value::makeInt (1), 1);
    root.addChild (performance.get());
    root.addChild (broken.get());
    root.addChild (unset.get());

    if (auto* publisher = root.getUndoPublisher())
        performance->undoManager.addChangeListener (publisher);
}

void ServiceTestFixture::TearDown()
{
    // Null when SetUp stopped early; there is then nothing to detach.
    if (performance != nullptr)
    {
        const RecursiveSharedMutex::ScopedWriteLock lock (server().getObjectTreeLock());

        // The listener goes while the undo manager still exists, as the manager is a member of the
        // performance destroyed below.
        if (auto* publisher = server().getUndoPublisher())
            performance->undoManager.removeChangeListener (publisher);

        // Children before their parents; each leaves its parent as it goes.
        items.reset();
        meter.reset();
        cutoff.reset();
        resonance.reset();
        performance.reset();
        choice.reset();
        broken.reset();
        unset.reset();
    }

    // Stopped only after the objects are gone, since their removal may wait for its queue, and
    // before the base class's TearDown, since it holds a reference to the product context.
    engine.reset();

    ServerTestFixture::TearDown();
    // The objects kept plain pointers or references to these descriptors, so they are freed after
    // them.
    choiceDescriptor.reset();
    gainDescriptor.reset();
    undoableDescriptor.reset();
    itemDescriptor.reset();
    modulatableDescriptor.reset();
}

ZubiProtocolMessage::ObjectPath ServiceTestFixture::pathOf (const Object& object)
{
    ZubiProtocolMessage::ObjectPath path;
    path.set_id (object.getId());
    return path;
}

ZubiProtocolMessage::ObjectPath ServiceTestFixture::pathOf (const std::string& text)
{
    ZubiProtocolMessage::ObjectPath path;
    path.set_path (text);
    return path;
}

ZubiProtocolMessage::GetDigestResponse ServiceTestFixture::digestOf (const ZubiProtocolMessage::ObjectPath& path) const
{
    ZubiProtocolMessage::GetDigestRequest request;
    *request.mutable_object_path() = path;
    ZubiProtocolMessage::GetDigestResponse response;
    objectService().GetDigest (request, &response, callDeadlineMs);
    return response;
}

ZubiProtocolMessage::QueryResult ServiceTestFixture::setValue (const Object& object, std::int32_t value) const
{
    ZubiProtocolMessage::SetValueRequest request;
    *request.mutable_object_path() = pathOf (object);
    request.mutable_value()->set_int_value (value);
    ZubiProtocolMessage::SetValueResponse response;
    objectService().SetValue (request, &response, callDeadlineMs);
    return response.result();
}

std::optional<Notification> ServiceTestFixture::waitForValueChange (const Object& object, std::chrono::milliseconds timeout)
{
    // The id is copied, so the predicate does not touch the object. Notifications that arrive
    // before the match are dropped: waiting for Cutoff loses a Resonance change published earlier.
    const auto id = object.getId();
    return waitForNotification ([id] (const Notification& n) { return n.has_object_value_changed() && n.object_id() == id; }, timeout);
}

std::int64_t ServiceTestFixture::performanceUndoManagerId() const
{
    return digestOf (pathOf (*performance)).undo_manager_id();
}
} // namespace CorvaneServerTest
