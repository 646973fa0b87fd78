/*
 * Checks parameter descriptors: how they turn control positions into values and back, step a
 * value, notify listeners, register under ids and travel through protocol messages. A configurable
 * test descriptor supplies the range and properties, while the base class does the calculations
 * under test. Recording listeners append their names to a shared log, so a test can compare who
 * was called and in which order. The server tests also use process-wide singletons, the descriptor
 * map and the context manager, and take their contexts out again before they end.
 */
#include "Parameter/ContextManager.h"
#include "Parameter/DummyParameterDescriptor.h"
#include "Parameter/ParameterDescriptor.pb.h"
#include "Parameter/ParameterDescriptorMap.h"
#include "Parameter/ParameterDescriptorStorage.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"
#include "Parameter/ServerParameterDescriptor.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace Corvane;

namespace
{
/** An integer descriptor whose properties the tests set directly. */
template <typename Base = ParameterDescriptor>
class TestDescriptorOf : public Base
{
public:
    // The base is a template parameter so that the same overrides can sit on a plain descriptor
    // and on a server descriptor, which registers itself under an id.
    TestDescriptorOf (std::int32_t minimum, std::int32_t maximum, const char* name = "Test")
        : Base (name), min (minimum), max (maximum)
    {
    }

    std::int32_t getMinInt() const override { return min; }
    std::int32_t getMaxInt() const override { return max; }
    std::int32_t getStepSize() const override { return step; }
    // Without a predicate every value is valid, so the range alone decides.
    bool isValidValue (const Value& v) const override { return ! valid || valid (v.getInt()); }
    ParameterDescriptor::ParameterType getType() const override { return type; }
    const ParameterControlTaper* getControlTaper() const override { return taper; }
    Value convertTextToValue (const std::string& text) const override { return Value::makeInt (std::atoi (text.c_str())); }
    std::string convertValueToText (const Value& v) const override { return v.toString(); }
    std::int32_t getMaxTextLength() const override { return maxTextLength; }
    std::string getUnitText() const override { return unit; }
    bool canModulate() const override { return modulatable; }
    bool allowsUndo() const override { return undoable; }
    std::int32_t getNumValueGroupNames() const override { return static_cast<std::int32_t> (groups.size()); }
    // The index is not checked, so it must be from 0 to getNumValueGroupNames() - 1. The pointer
    // belongs to the string in groups and is valid until that changes.
    const char* getValueGroupName (std::int32_t i) const override { return groups[static_cast<std::size_t> (i)].c_str(); }

    using ParameterDescriptor::rebuildAllowedValues;

    std::int32_t min, max, step = 1;
    // Setting this does not update the list of allowed values by itself; rebuildAllowedValues must
    // be called afterwards.
    std::function<bool (std::int32_t)> valid;
    // Not owned: the taper has to outlive each use of the descriptor, so the tests declare it
    // first.
    const ParameterControlTaper* taper = nullptr;
    ParameterDescriptor::ParameterType type = ParameterDescriptor::NUMERIC_INT;
    std::int32_t maxTextLength = 0;
    std::string unit;
    bool modulatable = false;
    // On by default, so a test that wants a message without this flag has to switch it off.
    bool undoable = true;
    std::vector<std::string> groups;
};

using TestDescriptor = TestDescriptorOf<>;
using TestServerDescriptor = TestDescriptorOf<ServerParameterDescriptor>;

std::int32_t valueAt (const ParameterDescriptor& d, float position, bool quantize = false)
{
    return d.getValueForControlPosition (position, quantize).getInt();
}

// With travel set, a step may be a fraction of the control's travel; without it, a step is one
// value.
std::int32_t stepped (const ParameterDescriptor& d, std::int32_t current, std::int32_t steps, bool travel = true)
{
    return d.offsetValueBySteps (Value::makeInt (current), steps, travel).getInt();
}

/** Records the calls it gets and can run an action during one. */
struct RecordingListener : ParameterDescriptor::Listener
{
    // Must be set before the first notification, since the callback writes through it unchecked.
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void()> onChange;
    int deleted = 0;

    void parameterDescriptorChanged (ParameterDescriptor&) override
    {
        // The name is logged before the action runs, so calls caused by a nested notification
        // appear after this one in the log.
        log->push_back (name);
        if (onChange)
            onChange();
    }
    void parameterDescriptorDeleted (ParameterDescriptor&) override { ++deleted; }
};

// The tests send each change through this base class call, which for a published server descriptor
// must reach the active contexts as well as the descriptor's own listeners.
void notifyChanged (ParameterDescriptor& d)
{
    d.forEachListener ([] (ParameterDescriptor::Listener& l, ParameterDescriptor& desc) { l.parameterDescriptorChanged (desc); });
}
} // namespace

//==============================================================================
TEST (ParameterDescriptorControlPosition, LinearRange)
{
    const TestDescriptor d (0, 127);
    // 0.5 * 127 = 63.5 rounds up to 64. Positions outside 0 to 1 are clipped to the ends, and NaN
    // counts as the minimum.
    EXPECT_EQ (valueAt (d, 0.5f), 64);
    EXPECT_EQ (valueAt (d, 1.0f), 127);
    EXPECT_EQ (valueAt (d, 0.0f), 0);
    EXPECT_EQ (valueAt (d, 1.5f), 127);
    EXPECT_EQ (valueAt (d, -1.0f), 0);
    EXPECT_EQ (valueAt (d, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ (d.getControlPosition (Value::makeInt (127)), 1.0f);
    EXPECT_FLOAT_EQ (d.getControlPosition (Value::makeInt (200)), 1.0f);
    EXPECT_FLOAT_EQ (d.getControlPosition (Value::makeInt (-3)), 0.0f);
    EXPECT_FLOAT_EQ (d.getControlPosition (Value::makeFloat (100.0f)), 0.0f); // a non-int counts as 0

    // With minimum equal to maximum, each position gives that one value, and the way back answers
    // 0 where a division by the range would be by zero.
    const TestDescriptor single (5, 5);
    for (float p : { 0.0f, 0.5f, 1.0f })
        EXPECT_EQ (valueAt (single, p), 5);
    EXPECT_FLOAT_EQ (single.getControlPosition (Value::makeInt (5)), 0.0f);

    const TestDescriptor reversed (10, 0); // a broken range must not crash
    // For a reversed range the answers are the minimum and position 0, whatever the input.
    EXPECT_EQ (valueAt (reversed, 0.7f), 10);
    EXPECT_FLOAT_EQ (reversed.getControlPosition (Value::makeInt (3)), 0.0f);
}

TEST (ParameterDescriptorControlPosition, AllowedValuesWithGaps)
{
    TestDescriptor d (0, 5);
    d.valid = [] (std::int32_t v) { return v == 0 || v == 2 || v == 5; };
    // The constructor ran before the predicate was set, so the allowed values have to be built
    // again here.
    d.rebuildAllowedValues();
    ASSERT_EQ (d.getAllowedValues(), (std::vector<std::int32_t> { 0, 2, 5 }));

    // Reading a position cuts the travel into equal slots, one for each allowed value: 0.33 * 3 =
    // 0.99 is slot 0, 1/3 starts slot 1 and 2/3 starts slot 2. Position 1.0 would be slot 3 and is
    // held at the last one. The size of the gaps between values plays no part.
    const std::pair<float, std::int32_t> cases[] = {
        { 0.0f, 0 }, { 0.33f, 0 }, { 1.0f / 3.0f, 2 }, { 0.5f, 2 }, { 0.66f, 2 }, { 2.0f / 3.0f, 5 }, { 1.0f, 5 },
    };
    for (auto [position, value] : cases)
        EXPECT_EQ (valueAt (d, position, true), value) << position;

    // The way back spreads the values from end to end: index 1 of 0 to 2 is 0.5. 3 is not allowed
    // and takes the position of the next higher value, 5.
    EXPECT_FLOAT_EQ (d.getControlPosition (Value::makeInt (2)), 0.5f);
    EXPECT_FLOAT_EQ (d.getControlPosition (Value::makeInt (3)), 1.0f);
    EXPECT_FLOAT_EQ (d.getControlPosition (Value::makeInt (0)), 0.0f);

    // The 99 shows that the call replaces the vector's contents and does not append to them.
    std::vector<Value> valid { Value::makeInt (99) };
    EXPECT_TRUE (d.getValidValues (valid));
    EXPECT_EQ (valid, (std::vector<Value> { Value::makeInt (0), Value::makeInt (2), Value::makeInt (5) }));
}

TEST (ParameterDescriptorControlPosition, QuantizeSnapsToAStepFromTheSlope)
{
    // Slope 2000 over the travel: h = 1.998 gives steps of 5.
    const TestDescriptor d (-1000, 1000);
    // 0.504 is -1000 + 0.504 * 2000 = 8, which is nearer to 10 than to 5. Below zero it works the
    // same way: -8 becomes -10.
    EXPECT_EQ (valueAt (d, 0.504f, false), 8);
    EXPECT_EQ (valueAt (d, 0.504f, true), 10);
    EXPECT_EQ (valueAt (d, 0.496f, true), -10);
    EXPECT_EQ (valueAt (d, 0.0f, true), -1000); // the ends are never snapped
    EXPECT_EQ (valueAt (d, 1.0f, true), 1000);

    // Slope 100000: h = 99.9, m = 10, r = 9.99 gives steps of 100.
    const TestDescriptor wide (0, 100000);
    // 0.12345 * 100000 = 12345, and the nearest multiple of 100 is 12300.
    EXPECT_EQ (valueAt (wide, 0.12345f, true), 12300);

    // With a taper, its quantization list gives the step.
    PiecewiseLinearParameterControlTaper taper;
    taper.addBreakPoint (0.0f, Value::makeInt (0));
    taper.addBreakPoint (1.0f, Value::makeInt (10000));
    taper.addQuantization (10);
    taper.addQuantization (100);
    TestDescriptor tapered (0, 10000);
    tapered.taper = &taper;
    // 1234.5 is first rounded to the whole value 1235, and that is then snapped to the nearest 10,
    // giving 1240. Snapping 1234.5 directly would give 1230, so the order of the two roundings
    // matters. The list's other entry, 100, would give 1200.
    EXPECT_EQ (valueAt (tapered, 0.12345f, false), 1235);
    EXPECT_EQ (valueAt (tapered, 0.12345f, true), 1240);
    EXPECT_FLOAT_EQ (tapered.getControlPosition (Value::makeInt (2500)), 0.25f);
}

TEST (ParameterDescriptorRelativeSteps, ControlTravelOnWideRanges)
{
    const TestDescriptor d (-1000, 1000);
    // One step is 1/250 of the travel, or 8 of 2000, which is then snapped to a multiple of 5: 8
    // becomes 10. Two steps are 16 and become 15, not 20, because the whole distance is moved
    // first and snapped once.
    EXPECT_EQ (stepped (d, 0, 1), 10);
    EXPECT_EQ (stepped (d, 0, 2), 15);
    EXPECT_EQ (stepped (d, 0, -1), -10);
    // Control travel stops at the ends of the range: 995 plus 10 steps of 8 would pass 1000, and
    // -999 minus one step would pass -1000.
    EXPECT_EQ (stepped (d, 995, 10), 1000);
    EXPECT_EQ (stepped (d, -999, -1), -1000);
    EXPECT_EQ (stepped (d, 0, 3, false), 3);

    // 1000 values: one step is 1/250 of the travel; 249 values: one step is one value.
    const TestDescriptor thousand (0, 999);
    // 999 / 250 is just under 4, so 100 moves to 104.
    EXPECT_EQ (stepped (thousand, 100, 1), 104);
    const TestDescriptor small (0, 248);
    EXPECT_EQ (stepped (small, 100, 1), 101);

    TestDescriptor tens (0, 100);
    tens.step = 10;
    // On this small range a step moves by the step size: 50 + 2 * 10 = 70. With travel off the
    // step size is ignored and the result is 52.
    EXPECT_EQ (stepped (tens, 50, 2), 70);
    EXPECT_EQ (stepped (tens, 50, 2, false), 52);
    EXPECT_EQ (stepped (tens, 95, 2), 115); // no clipping here

    // A step size other than 1 disables control travel even on wide ranges.
    TestDescriptor coarse (-1000, 1000);
    coarse.step = 10;
    EXPECT_EQ (stepped (coarse, 0, 1), 10);
    // The step is added to the current value without aligning it to multiples of 10, so 7 becomes
    // 17.
    EXPECT_EQ (stepped (coarse, 7, 1), 17);

    // The sum stays at the largest 32-bit integer instead of overflowing.
    EXPECT_EQ (stepped (d, std::numeric_limits<std::int32_t>::max(), 5, false), std::numeric_limits<std::int32_t>::max());
}

//==============================================================================
TEST (ParameterDescriptorListeners, AddIsIdempotentAndDestructionIsAnnounced)
{
    std::vector<std::string> log;
    RecordingListener a;
    a.log = &log;
    a.name = "a";
    {
        // The inner scope ends the descriptor's life while the listener still exists, so the count
        // of deletion calls can be read afterwards. It is 1 although the listener was added twice.
        TestDescriptor d (0, 1);
        d.addListener (&a);
        d.addListener (&a);
        EXPECT_EQ (d.getNumListeners(), 1u);
        notifyChanged (d);
        EXPECT_EQ (log, (std::vector<std::string> { "a" }));
    }
    EXPECT_EQ (a.deleted, 1);
}

TEST (ParameterDescriptorListeners, ChangesDuringANotification)
{
    std::vector<std::string> log;
    TestDescriptor d (0, 1);
    RecordingListener a, b, c, late;
    for (auto [l, n] : { std::pair { &a, "a" }, std::pair { &b, "b" }, std::pair { &c, "c" }, std::pair { &late, "late" } })
    {
        l->log = &log;
        l->name = n;
    }

    // a removes b (not yet called) and itself, and adds a newcomer; c is still called.
    a.onChange = [&]
    {
        // Each of these changes touches the listener list while forEachListener is walking through
        // it. A removed listener that has not had its turn is skipped, and one added now has to
        // wait for the next notification.
        d.removeListener (&b);
        d.removeListener (&a);
        d.addListener (&late);
    };
    d.addListener (&a);
    d.addListener (&b);
    d.addListener (&c);

    notifyChanged (d);
    EXPECT_EQ (log, (std::vector<std::string> { "a", "c" }));
    // c and the newcomer are left, and the next round calls them in that order.
    EXPECT_EQ (d.getNumListeners(), 2u);

    log.clear();
    notifyChanged (d);
    EXPECT_EQ (log, (std::vector<std::string> { "c", "late" }));
}

TEST (ParameterDescriptorListeners, CompactionWaitsForTheOutermostNotification)
{
    std::vector<std::string> log;
    TestDescriptor d (0, 1);
    RecordingListener outer, inner, removed;
    outer.log = inner.log = removed.log = &log;
    outer.name = "outer";
    inner.name = "inner";
    removed.name = "removed";

    bool nested = false;
    outer.onChange = [&]
    {
        if (nested)
            return;
        // Set before the nested call, since that call runs this same action again and would
        // otherwise recurse without end.
        nested = true;
        notifyChanged (d); // nested notification removes a listener
    };
    inner.onChange = [&] { d.removeListener (&removed); };
    d.addListener (&outer);
    d.addListener (&inner);
    d.addListener (&removed);

    notifyChanged (d);
    // The outer round calls outer, whose nested round calls outer and inner; inner removes the
    // third listener, and the outer round then goes on to inner. Closing up the list when the
    // nested round ends would shift entries under the outer round, so it has to wait until that
    // one is finished.
    EXPECT_EQ (log, (std::vector<std::string> { "outer", "outer", "inner", "inner" }));
    EXPECT_EQ (d.getNumListeners(), 2u);

    // Re-adding after compaction works and the listener is called again.
    d.addListener (&removed);
    log.clear();
    // Without clearing this action, inner would take the third listener out again before its turn.
    inner.onChange = nullptr;
    outer.onChange = nullptr;
    notifyChanged (d);
    EXPECT_EQ (log, (std::vector<std::string> { "outer", "inner", "removed" }));
}

TEST (ParameterDescriptorListeners, AddOrderSurvivesRemovalsOutsideANotification)
{
    std::vector<std::string> log;
    TestDescriptor d (0, 1);
    // A std::map keeps its elements at fixed addresses while others are inserted, so the pointers
    // given to the descriptor stay valid.
    std::map<std::string, RecordingListener> listeners; // "x" is never added
    for (const auto* name : { "a", "b", "c", "d", "e", "f", "x" })
    {
        listeners[name].log = &log;
        listeners[name].name = name;
    }
    for (const auto* name : { "a", "b", "c", "d", "e", "f" })
        d.addListener (&listeners[name]);

    // Each step's removals and additions, then who is called, in which order. The removals cross the
    // points where removed entries are closed up, and the later steps must still find the survivors.
    struct Step
    {
        // The steps build on each other: each one starts from the listeners the step before left
        // registered.
        std::vector<std::string> remove, add, called;
    };
    const std::vector<Step> steps {
        { { "b" }, {}, { "a", "c", "d", "e", "f" } },
        { { "e", "x" }, {}, { "a", "c", "d", "f" } },
        { { "a" }, {}, { "c", "d", "f" } },
        { { "f" }, { "b", "c" }, { "c", "d", "b" } }, // c is there already and keeps its place
        { { "c", "e" }, { "a" }, { "d", "b", "a" } },
        { { "b", "a", "e" }, { "f", "e" }, { "d", "f", "e" } },
    };

    for (std::size_t s = 0; s < steps.size(); ++s)
    {
        // Names that are not registered at this point, such as x or the already removed e, must be
        // ignored without disturbing the others. A listener that was removed and is added again
        // goes to the end: f, once between d and b, follows d in the last step.
        for (const auto& name : steps[s].remove)
            d.removeListener (&listeners[name]);
        for (const auto& name : steps[s].add)
            d.addListener (&listeners[name]);
        log.clear();
        notifyChanged (d);
        EXPECT_EQ (log, steps[s].called) << "step " << s;
        EXPECT_EQ (d.getNumListeners(), steps[s].called.size()) << "step " << s;
    }
    // The map is declared after d and so destroyed before it; with the listeners removed, d's
    // destructor has none of them left to call.
    for (auto& [name, listener] : listeners)
        d.removeListener (&listener);
}

//==============================================================================
TEST (ServerParameterDescriptor, RegistersUnderFreshIds)
{
    auto& map = ParameterDescriptorMap::getInstance();
    std::int64_t firstId = 0;
    {
        TestServerDescriptor first (0, 1);
        TestServerDescriptor second (0, 1);
        firstId = first.getId();
        // The id counter is shared by the whole process, so tests that ran earlier may have used
        // ids. The checks therefore compare ids with each other and not with fixed numbers.
        EXPECT_GE (firstId, 2);
        EXPECT_EQ (second.getId(), firstId + 1);
        EXPECT_EQ (map.find (firstId), &first);
        EXPECT_EQ (map.find (second.getId()), &second);
    }
    // Leaving the scope destroyed the descriptor, and its destruction must also take it out of the
    // map, or the map would return a dangling pointer.
    EXPECT_EQ (map.find (firstId), nullptr);

    TestServerDescriptor third (0, 1);
    EXPECT_GT (third.getId(), firstId + 1); // ids are never reused
    // Id 0 belongs to the dummy descriptor, which is not entered in the map.
    EXPECT_EQ (map.find (0), nullptr);
    EXPECT_EQ (DummyParameterDescriptor::getInstance().getId(), 0);
}

namespace
{
struct TestContext : ContextManager::ManagedContext
{
    bool active = true;
    // Null stands for a context without a listener, which a notification has to pass over.
    ParameterDescriptor::Listener* listener = nullptr;
    bool isActive() const override { return active; }
    ParameterDescriptor::Listener* getDescriptorListener() const override { return listener; }
};
} // namespace

TEST (ServerParameterDescriptor, PublishedDescriptorsAlsoNotifyActiveContexts)
{
    std::vector<std::string> log;
    RecordingListener own, first, inactive;
    own.log = first.log = inactive.log = &log;
    own.name = "own";
    first.name = "context";
    inactive.name = "inactive";

    // The three contexts cover the cases: active with a listener, active without one, and inactive
    // with one. Just the first may be called.
    TestContext withListener, withoutListener, notActive;
    withListener.listener = &first;
    notActive.listener = &inactive;
    notActive.active = false;

    auto& manager = ContextManager::getInstance();
    manager.addContext (&withListener);
    manager.addContext (&withoutListener);
    manager.addContext (&notActive);

    TestServerDescriptor d (0, 1);
    d.addListener (&own);

    notifyChanged (d);
    // The contexts are already registered here, yet they hear nothing until the descriptor is
    // marked as published.
    EXPECT_EQ (log, (std::vector<std::string> { "own" }));

    d.markPublished();
    log.clear();
    notifyChanged (d);
    // The descriptor's own listeners come before those of the contexts.
    EXPECT_EQ (log, (std::vector<std::string> { "own", "context" }));

    // The manager outlives this test and would keep pointers to local objects. The checks above
    // use EXPECT, which does not return on failure, so the removals are always reached.
    manager.removeContext (&withListener);
    manager.removeContext (&withoutListener);
    manager.removeContext (&notActive);
    log.clear();
    notifyChanged (d);
    // The descriptor is still published; with no contexts registered, its own listener is the one
    // left to call.
    EXPECT_EQ (log, (std::vector<std::string> { "own" }));
}

//==============================================================================
TEST (ParameterDescriptorMessage, WritesOnlyWhatIsSet)
{
    TestDescriptor d (0, 0, "");
    // A true flag would be written, so it is switched off to leave nothing but the range in the
    // message.
    d.undoable = false;
    ZubiProtocolMessage::ParameterDescriptor message;
    d.toMessage (message);
    // min_value and max_value (int 0) are always written; name, unit and text length are not.
    EXPECT_EQ (CorvaneTest::wireHex (message), "22 02 10 00 2a 02 10 00");

    d.undoable = true;
    d.type = ParameterDescriptor::DATABASE_UUID_SELECTOR;
    // toMessage is given the same message again, so the earlier contents are cleared first and the
    // bytes compared come from this call alone.
    message.Clear();
    d.toMessage (message);
    EXPECT_EQ (CorvaneTest::wireHex (message), "10 08 22 02 10 00 2a 02 10 00 50 01");
}

TEST (ParameterDescriptorMessage, RoundTripIntoStorage)
{
    PiecewiseLinearParameterControlTaper taper;
    taper.addBreakPoint (0.0f, Value::makeInt (-850));
    taper.addBreakPoint (0.5f, Value::makeInt (-60), 0.02f);
    taper.addBreakPoint (1.0f, Value::makeInt (60));
    taper.addQuantization (10);

    TestDescriptor d (-850, 60, "Level");
    d.taper = &taper;
    d.unit = "dB";
    d.maxTextLength = 6;
    d.modulatable = true;
    d.groups = { "Low", "High" };
    d.type = ParameterDescriptor::OBJECT_ALIAS;

    ZubiProtocolMessage::ParameterDescriptor message;
    d.toMessage (message);
    EXPECT_EQ (message.type(), ZubiProtocolMessage::ParameterDescriptor::OBJECT_ALIAS);

    ZubiProtocolMessage::ParameterDescriptor parsed;
    // Going through serialized bytes checks what a receiver would get, not just the message object
    // in memory.
    ASSERT_TRUE (parsed.ParseFromString (message.SerializeAsString()));
    ParameterDescriptorStorage storage;
    // The result is the number of value group names read, "Low" and "High"; a message without any
    // gives 0.
    EXPECT_EQ (storage.fromMessage (parsed), 2);

    EXPECT_STREQ (storage.getName(), "Level");
    EXPECT_EQ (storage.getMinValue(), Value::makeInt (-850));
    EXPECT_EQ (storage.getMaxInt(), 60);
    EXPECT_EQ (storage.getType(), ParameterDescriptor::OBJECT_ALIAS);
    EXPECT_EQ (storage.getUnitText(), "dB");
    EXPECT_EQ (storage.getMaxTextLength(), 6);
    EXPECT_TRUE (storage.canModulate());
    EXPECT_TRUE (storage.allowsUndo());
    EXPECT_STREQ (storage.getValueGroupName (1), "High");
    // Unlike the test descriptor, the storage checks the index and answers an empty string outside
    // 0 to 1.
    EXPECT_STREQ (storage.getValueGroupName (2), "");
    EXPECT_STREQ (storage.getValueGroupName (-1), "");
    // The taper that was read is kept apart: getControlTaper stays null, and code that wants the
    // received taper must ask for the stored one.
    EXPECT_EQ (storage.getControlTaper(), nullptr);
    ASSERT_NE (storage.getStoredControlTaper(), nullptr);
    // Both tapers are compared by the values they compute, at positions on each side of the middle
    // break point and on it.
    for (float x : { 0.1f, 0.49f, 0.5f, 0.8f })
        EXPECT_EQ (storage.getStoredControlTaper()->getValueForPosition (x, 1.0f, nullptr), taper.getValueForPosition (x, 1.0f, nullptr));

    // Every kind survives the trip.
    for (int kind = 0; kind <= 8; ++kind)
    {
        // The value groups and the other properties stay set while the kind changes, and one
        // storage is reused, so each read has to overwrite the kind left by the one before.
        d.type = static_cast<ParameterDescriptor::ParameterType> (kind);
        message.Clear();
        d.toMessage (message);
        storage.fromMessage (message);
        EXPECT_EQ (storage.getType(), kind);
    }
}

TEST (ParameterDescriptorMessage, StorageReadingRules)
{
    ParameterDescriptorStorage storage;
    // A storage that has read nothing answers integer 0 for its minimum, unlike the null it gives
    // after a message without a range.
    EXPECT_EQ (storage.getMinValue(), Value::makeInt (0));
    EXPECT_STREQ (storage.getName(), "");

    ZubiProtocolMessage::ParameterDescriptor withTaper;
    auto* point = withTaper.mutable_control_taper()->mutable_piecewise_linear()->add_break_point();
    point->set_control_position (1.0f);
    withTaper.set_type (ZubiProtocolMessage::ParameterDescriptor::DATABASE_UUID_SELECTOR);
    withTaper.add_value_group_name ("x");
    storage.fromMessage (withTaper);
    const auto firstTaper = storage.getStoredControlTaper();
    ASSERT_NE (firstTaper, nullptr);
    EXPECT_EQ (storage.getType(), ParameterDescriptor::DATABASE_UUID_SELECTOR);
    EXPECT_TRUE (storage.getMinValue().isNull()); // absent range fields read as null
    // The integer getter turns the null minimum into 0, so code that must tell a missing range
    // from a zero one has to look at the Value.
    EXPECT_EQ (storage.getMinInt(), 0);

    // A message with an unset taper oneof, or none at all, keeps the stored taper.
    ZubiProtocolMessage::ParameterDescriptor emptyTaper;
    emptyTaper.mutable_control_taper()->add_quantization (5);
    emptyTaper.set_type (static_cast<ZubiProtocolMessage::ParameterDescriptor_Type> (42));
    // Fields are not all treated alike when absent or unknown: the group names are emptied and the
    // unknown type 42 becomes NUMERIC_INT, replacing the selector type read before, while the
    // taper stays.
    EXPECT_EQ (storage.fromMessage (emptyTaper), 0);
    EXPECT_EQ (storage.getStoredControlTaper(), firstTaper);
    EXPECT_EQ (storage.getType(), ParameterDescriptor::NUMERIC_INT);
    storage.fromMessage (ZubiProtocolMessage::ParameterDescriptor());
    EXPECT_EQ (storage.getStoredControlTaper(), firstTaper);
}

TEST (DummyParameterDescriptor, AnswersTheDefaults)
{
    auto& d = DummyParameterDescriptor::getInstance();
    EXPECT_EQ (d.getType(), ParameterDescriptor::NUMERIC_INT);
    // The text is ignored: any number typed in still gives 0, and any value gives an empty text.
    EXPECT_EQ (d.convertTextToValue ("12"), Value::makeInt (0));
    EXPECT_EQ (d.convertValueToText (Value::makeInt (12)), "");
    EXPECT_EQ (d.getMinValue(), Value::makeInt (0));
    EXPECT_TRUE (d.isEngineSynchronised());
    EXPECT_TRUE (d.allowsUndo());
    // The value passes through with its type unchanged, so a float is not turned into an integer
    // even though the descriptor's type is NUMERIC_INT.
    EXPECT_EQ (d.convertValueToStorage (Value::makeFloat (2.0f)), Value::makeFloat (2.0f));
    std::vector<Value> valid;
    EXPECT_TRUE (d.getValidValues (valid));
    // A range from 0 to 0 still holds one value, so the result is a list with 0 in it and not an
    // empty one.
    EXPECT_EQ (valid, (std::vector<Value> { Value::makeInt (0) }));
}
