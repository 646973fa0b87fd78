#pragma once

// A small instrument-side tree for tests: a product context with an engine, a server root that
// is the object directory, a small performance with its own undo manager, integer
// parameters, a group that creates numbered children, and a listener that records what it hears.

#include "Object/EngineBase.h"
#include "Object/ParameterSmoother.h"
#include "Object/FrameworkProduct.h"
#include "Object/ProductContext.h"
#include "Object/CurrentObjectMap.h"
#include "Object/ObjectDirectory.h"
#include "Object/ServerObject.h"
#include "Thread/Thread.h"
#include "Undo/UndoManager.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CorvaneTest
{
using namespace Corvane;

/** An integer range; values outside are clipped, non-integers are invalid. */
class RangeDescriptor : public ParameterDescriptor
{
public:
    RangeDescriptor (const char* descriptorName, std::int32_t minimum, std::int32_t maximum, bool undoable = true, bool modulatable = false)
        : ParameterDescriptor (descriptorName), minInt (minimum), maxInt (maximum), undo (undoable), modulation (modulatable)
    {
    }

    std::int32_t getMinInt() const override { return minInt; }
    std::int32_t getMaxInt() const override { return maxInt; }
    bool allowsUndo() const override { return undo; }
    bool canModulate() const override { return modulation; }
    bool isValidValue (const Value& value) const override { return value.isInt(); }
    ParameterType getType() const override { return NUMERIC_INT; }

    void clipValue (Value& value) const override
    {
        if (value.isInt())
            value.setInt (std::clamp (value.toInt(), minInt, maxInt));
    }

    Value convertTextToValue (const std::string& text) const override
    {
        std::int32_t parsed = 0;
        std::from_chars (text.data(), text.data() + text.size(), parsed);
        return Value::makeInt (parsed);
    }

    std::string convertValueToText (const Value& value) const override { return value.isInt() ? std::to_string (value.toInt()) : std::string(); }

private:
    std::int32_t minInt, maxInt;
    bool undo, modulation;
};

/** A text value, for "Name" children of display paths. */
class TextDescriptor : public ParameterDescriptor
{
public:
    TextDescriptor() : ParameterDescriptor ("Text") {}
    ParameterType getType() const override { return STRING; }
    bool isValidValue (const Value& value) const override { return value.isText(); }
    Value convertTextToValue (const std::string& text) const override { return Value::makeText (text); }
    std::string convertValueToText (const Value& value) const override { return std::string (value.getTextView()); }
};

/** Keeps a name alive until after the server object part has died (it is the first base). */
struct OwnedName
{
    explicit OwnedName (std::string text) : ownName (std::move (text)) {}
    std::string ownName;
};

/** A parameter holding one value; it owns its name and stores itself as the value's text. It
    remembers the thread of its last store. */
class TestParameter : private OwnedName, public ServerObject
{
public:
    TestParameter (std::string parameterName, ParameterDescriptor& parameterDescriptor, Value initial, bool readByEngine = true)
        : OwnedName (std::move (parameterName)), ServerObject (ownName.c_str()), descriptor (parameterDescriptor),
          value (std::move (initial)), engineParameter (readByEngine)
    {
    }

    ParameterDescriptor* getParameterDescriptor() const override { return &descriptor; }
    bool isEngineParameter() const override { return engineParameter; }
    bool isStorable() const override { return true; }

    Value getValue() const override
    {
        const std::lock_guard<std::mutex> lock (valueMutex);
        return value;
    }

    void storeValue (const Value& newValue) override
    {
        const std::lock_guard<std::mutex> lock (valueMutex);
        value = newValue;
        lastStoreThread = Thread::getCurrentThreadId();
        ++numStores;
    }

    bool writeToBuffer (std::string& bytes) override
    {
        if (failWrites)
            return false;

        bytes = getValue().toString();
        return true;
    }

    bool readFromBuffer (const std::string& bytes) override
    {
        if (bytes.empty())
            return false;

        setValue (descriptor.convertTextToValue (bytes), ChangeType::internal);
        return true;
    }

    bool loadDefaultSettings() override
    {
        setValue (Value::makeInt (defaultValue), ChangeType::internal);
        return true;
    }

    ParameterDescriptor& descriptor;
    mutable std::mutex valueMutex;
    Value value;
    bool engineParameter;
    std::int32_t defaultValue = 0;
    bool failWrites = false;
    std::atomic<std::uint32_t> lastStoreThread { 0 };
    std::atomic<int> numStores { 0 };
};

/** A plain named node. */
class Node : public ServerObject
{
public:
    explicit Node (const char* nodeName) : ServerObject (nodeName) {}
};

/** A group whose children are integer parameters created at run time, named by a counter, at
    most `maxChildren` of them. */
class TestGroup : public ServerObject
{
public:
    TestGroup (const char* groupName, ParameterDescriptor& childDescriptor, std::int32_t maximum = 1000)
        : ServerObject (groupName), descriptor (childDescriptor), maxChildren (maximum)
    {
    }

    ~TestGroup() override
    {
        while (getNumChildren() > 0)
            removeChildren (0, getNumChildren(), true);
    }

    bool hasDynamicChildren() const override { return true; }

    std::int32_t createChildrenInternal (std::int32_t index, std::int32_t count) override
    {
        count = std::min (count, maxChildren - getNumChildren());

        if (count <= 0)
            return 0;

        std::vector<ServerObject*> created;

        for (std::int32_t i = 0; i < count; ++i)
            created.push_back (new TestParameter ("Item " + std::to_string (nextNumber++), descriptor, Value::makeInt (0)));

        insertChildren (created.data(), count, index);
        return count;
    }

    ParameterDescriptor& descriptor;
    std::int32_t maxChildren;
    int nextNumber = 1;
};

/** Stands in for a performance: owns an undo manager, says whether it sounds, and keeps the
    engine away by running changes through the synchronous call queue while it is live. */
class FakePerformance : public ServerObject
{
public:
    FakePerformance (const char* performanceName, ProductContext& productContext)
        : ServerObject (performanceName), product (productContext), undoManager (1000, 0)
    {
    }

    UndoManagerBase* getUndoManager() override { return &undoManager; }
    bool isLive() const override { return live.load(); }

    bool canApplyDirectly() const override
    {
        return ! live.load() || direct.load() || product.getAudioThreadRegistry().isEngineThread();
    }

    void runWithEngineSafety (const std::function<void()>& function) override
    {
        if (canApplyDirectly())
            function();
        else
            product.getSynchronousCallQueue().callAndWait (function);
    }

    ProductContext& product;
    UndoManager undoManager;
    std::atomic<bool> live { false };
    std::atomic<bool> direct { false };
};

/** The root of the tree and its object directory. */
class TestServer : public ServerObject, public ObjectDirectory
{
public:
    explicit TestServer (ProductContext& productContext) : ServerObject (""), product (productContext) {}

    ProductContext* getProduct() const override { return &product; }

    ObjectReference<Object> findObjectById (std::int64_t id) override
    {
        auto* map = CurrentObjectMap::getInstance();
        const CurrentObjectMap::ScopedLock lock (*map);
        return ObjectReference<Object> (map->find (id));
    }

    ObjectReference<Object> findObjectByPath (const std::string& fullPath) override
    {
        return ObjectReference<Object> (getObjectByPath (fullPath));
    }

    void findObjectsByPaths (const std::vector<std::string>& paths, std::vector<ObjectReference<Object>>& objects) override
    {
        for (const auto& path : paths)
            objects.push_back (findObjectByPath (path));
    }

    void collectObjectsBelowPath (const std::string&, std::vector<ObjectReference<Object>>&) override {}
    FileSystemBase* getFileSystem() override { return nullptr; }
    SoundLibraryBase* getSoundLibrary() override { return nullptr; }
    std::string getProductName() override { return {}; }
    std::string getProductNameCode() override { return {}; }
    std::string getProductVersion() override { return {}; }
    std::string getSystemArchitecture() override { return {}; }

    ProductContext& product;
};

/** A product context with an engine, which is also the process's product; the server root is
    set by the tree. */
class TestProductContext : public ProductContext, public FrameworkProduct
{
public:
    TestProductContext() : engine (*this) {}

    ~TestProductContext() override { getSynchronousCallQueue().shutdown(); }

    bool isEngineRunning() override { return smoothing.load(); }
    EngineBase* getEngine() override { return &engine; }
    ObjectDirectory* getObjectServer() override { return server; }
    std::string getProductName() override { return {}; }
    std::string getProductNameCode() override { return {}; }
    std::string getProductVersion() override { return {}; }
    std::string getSystemArchitecture() override { return {}; }
    bool acceptClient (const std::string&, const std::string&, std::string&) override { return true; }
    std::uint64_t getAvailableUserStorageSpace (std::int32_t) override { return 0; }
    void getCalibrationData (std::string&) override {}
    void setCalibrationData (const std::string&) override {}

    EngineBase engine;
    ObjectDirectory* server = nullptr;
    std::atomic<bool> smoothing { false };
};

/** Ticks the engine on a thread of its own, about once a millisecond, as the engine thread. */
class EngineTicker : public Thread
{
public:
    explicit EngineTicker (TestProductContext& productContext) : Thread ("Engine Ticker"), product (productContext) {}
    ~EngineTicker() override { stopThread (-1); }

    void run() override
    {
        product.getAudioThreadRegistry().registerEngineThread();
        product.getAudioThreadRegistry().setRunning (true);
        registered.store (true);

        while (! threadShouldExit())
        {
            if (! paused.load())
            {
                product.engine.processControlTick();
                ticks.fetch_add (1);
            }

            Thread::sleep (1);
        }

        product.getAudioThreadRegistry().setRunning (false);
    }

    /** Starts ticking and waits until the thread is the registered engine thread. */
    void start()
    {
        startThread();

        while (! registered.load())
            Thread::yield();
    }

    TestProductContext& product;
    std::atomic<bool> registered { false };
    std::atomic<bool> paused { false };
    std::atomic<int> ticks { 0 };
};

/** Writes down every callback it hears, as short texts. */
class RecordingListener : public Object::Listener
{
public:
    void objectDeleted (Object* o) override { add ("deleted " + nameOf (o)); }
    void objectEnablementChanged (Object* o) override { add ("enablement " + nameOf (o)); }
    void objectRenamed (Object* o) override { add ("renamed " + nameOf (o)); }
    void objectValueAboutToChange (Object* o) override { add ("aboutToChange " + nameOf (o)); }
    void objectValueChanged (Object* o, std::int32_t type) override { add ("changed " + nameOf (o) + " " + std::to_string (type)); }
    void objectChildAboutToChange (Object* p, std::int32_t i, Object* c) override { add ("childAboutToChange " + nameOf (p) + " " + std::to_string (i) + " " + nameOf (c)); }
    void objectChildChanged (Object* p, std::int32_t i, Object* c) override { add ("childChanged " + nameOf (p) + " " + std::to_string (i) + " " + nameOf (c)); }
    void objectChildAdded (Object* p, std::int32_t i, std::int32_t n) override { add ("added " + nameOf (p) + " " + std::to_string (i) + " " + std::to_string (n)); }
    void objectChildRemoved (Object* p, std::int32_t i, std::int32_t n) override { add ("removed " + nameOf (p) + " " + std::to_string (i) + " " + std::to_string (n)); }

    void objectChildRearranged (Object* p, const std::vector<std::int32_t>& order) override
    {
        std::string text = "rearranged " + nameOf (p);

        for (auto i : order)
            text += " " + std::to_string (i);

        add (text);
    }

    std::vector<std::string> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto result = std::move (events);
        events.clear();
        return result;
    }

    std::vector<std::string> events;
    std::mutex mutex;

private:
    static std::string nameOf (Object* o) { return o != nullptr ? std::string (o->getName()) : std::string ("null"); }

    void add (std::string text)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (std::move (text));
    }
};

/** Product, root and a live performance "Perf" with parameters "Level" (0..1000) and "Mode"
    (0..10, not undoable) and a group "Items" below it. Nothing ticks until asked, so changes that
    must reach the engine wait for the ticker. */
struct LiveTree
{
    LiveTree()
    {
        product.server = &server;
        server.addChild (&performance);
        performance.addChild (&level);
        performance.addChild (&mode);
        performance.addChild (&items);
        performance.live.store (true);
    }

    ~LiveTree()
    {
        ticker.stopThread (-1);
        performance.live.store (false);
        product.getSynchronousCallQueue().shutdown();
        items.setNumChildren (0);
        performance.removeChildren (0, performance.getNumChildren(), false);
        server.removeChildren (0, server.getNumChildren(), false);
    }

    UndoManager& undo() { return performance.undoManager; }

    TestProductContext product;
    RangeDescriptor levelDescriptor { "Level", 0, 1000 };
    RangeDescriptor modeDescriptor { "Mode", 0, 10, false };
    RangeDescriptor itemDescriptor { "Item", -100, 100 };
    TestServer server { product };
    FakePerformance performance { "Perf", product };
    TestParameter level { "Level", levelDescriptor, Value::makeInt (0) };
    TestParameter mode { "Mode", modeDescriptor, Value::makeInt (0) };
    TestGroup items { "Items", itemDescriptor };
    EngineTicker ticker { product };
};
} // namespace CorvaneTest
