#pragma once

// The fixture's server with more of a tree: a live "Performance" with an undo manager of its
// own (heard by the server's undo publisher) holding the parameters "Cutoff" and "Resonance"
// (which can be modulated),
// a dynamic "Items" group and a read-only "Meter"; below the root also a string-list parameter
// "Choice", a parameter "Unset" without a value yet and an object "Broken" whose value throws.

#include "ServerTestFixture.h"

#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "API/Message/UndoMessages.rpcz.h"
#include "Parameter/DynamicSizeObjectGroupBase.h"
#include "Parameter/ReadOnlyIntParameter.h"
#include "Parameter/ServerParameterDescriptor.h"
#include "Thread/Thread.h"
#include "Undo/UndoManager.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
/** Stands in for a performance: it sounds, and its objects answer to its own undo manager. */
class TestPerformance : public Corvane::ServerObject
{
public:
    TestPerformance() : ServerObject ("Performance"), undoManager (1000, 0) {}

    Corvane::UndoManagerBase* getUndoManager() override { return &undoManager; }
    bool isLive() const override { return true; }

    Corvane::UndoManager undoManager;
};

/** An int parameter that can be stored (as the decimal text of its value), so that deleting it
    can be undone. */
class StorableItem : public Corvane::IntParameter
{
public:
    bool isStorable() const override { return true; }
    bool writeToBuffer (std::string& bytes) override;
    bool readFromBuffer (const std::string& bytes) override;
};

/** Storable int parameters created at run time and named by position, at most four. */
class TestItemGroup : public Corvane::DynamicSizeObjectGroupBase
{
public:
    explicit TestItemGroup (Corvane::ParameterDescriptor& childDescriptor)
        : DynamicSizeObjectGroupBase ("Items"), descriptor (childDescriptor) {}
    ~TestItemGroup() override { setNumChildren (0); }

    std::int32_t getMaxNumChildren() const override { return 4; }
    const char* getChildTypeName() const override { return "Item"; }
    Corvane::ServerObject* createChild (std::int32_t index) override;

    Corvane::ParameterDescriptor& descriptor;
};

/** The instrument's read-only int parameter, as meters and progress items are, at 7. */
class ReadOnlyParameter : public Corvane::ReadOnlyIntParameter
{
public:
    explicit ReadOnlyParameter (Corvane::ParameterDescriptor& valueDescriptor)
    {
        initialise ("Meter", &valueDescriptor, Corvane::Value::makeInt (7), 1);
    }
};

/** A parameter whose value is not set yet (the null value). */
class UnsetParameter : public Corvane::ServerObject
{
public:
    explicit UnsetParameter (Corvane::ParameterDescriptor& valueDescriptor) : ServerObject ("Unset"), descriptor (valueDescriptor) {}
    Corvane::ParameterDescriptor* getParameterDescriptor() const override { return &descriptor; }

    Corvane::ParameterDescriptor& descriptor;
};

/** An object whose value cannot be read. */
class BrokenObject : public Corvane::ServerObject
{
public:
    BrokenObject() : ServerObject ("Broken") {}
    bool hasParameterDescriptor() const override { return true; }
    Corvane::Value getValue() const override { throw std::runtime_error ("value unreadable"); }
};

/** A string-list descriptor "Choices" over 0..3 in which 2 is not valid, with texts "Choice N". */
class ChoiceDescriptor : public Corvane::ServerParameterDescriptor
{
public:
    ChoiceDescriptor() : ServerParameterDescriptor ("Choices") {}
    ParameterType getType() const override { return STRING_LIST; }
    std::int32_t getMaxInt() const override { return 3; }
    bool isValidValue (const Corvane::Value& value) const override { return value.isInt() && value.toInt() != 2; }
    std::string convertValueToText (const Corvane::Value& value) const override { return "Choice " + std::to_string (value.toInt()); }
    Corvane::Value convertTextToValue (const std::string& text) const override;
};

/** A numeric descriptor "Gain" (-96..12) with the unit "dB" that records the texts it parses;
    a text starting with "!" makes it throw. */
class GainDescriptor : public Corvane::ServerParameterDescriptor
{
public:
    GainDescriptor() : ServerParameterDescriptor ("Gain") {}
    ParameterType getType() const override { return NUMERIC_INT; }
    std::int32_t getMinInt() const override { return -96; }
    std::int32_t getMaxInt() const override { return 12; }
    std::string getUnitText() const override { return "dB"; }
    void clipValue (Corvane::Value& value) const override;
    std::string convertValueToText (const Corvane::Value& value) const override { return std::to_string (value.toInt()); }
    Corvane::Value convertValueToStorage (const Corvane::Value& value) const override { return Corvane::Value::makeInt (value.toInt() + 96); }
    Corvane::Value convertValueFromStorage (const Corvane::Value& stored) const override { return Corvane::Value::makeInt (stored.toInt() - 96); }
    Corvane::Value convertTextToValue (const std::string& text) const override;

    mutable std::vector<std::string> parsedTexts;
};

/** Runs the calls queued for the engine, as the engine thread does, about once a millisecond:
    changes of a sounding performance's child lists wait for it. */
class EngineCallThread : public Corvane::Thread
{
public:
    explicit EngineCallThread (Corvane::ProductContext& productContext) : Thread ("Engine Calls"), product (productContext) {}
    ~EngineCallThread() override { stopThread (-1); }

    void run() override;

    Corvane::ProductContext& product;
};

/** The fixture's server and client with the larger tree. */
class ServiceTestFixture : public ServerTestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** A stub of the object service on the fixture's admitted channel. */
    ZubiProtocolMessage::ObjectService_Stub objectService() const { return ZubiProtocolMessage::ObjectService_Stub (channel(), false); }

    /** An object path by id. */
    static ZubiProtocolMessage::ObjectPath pathOf (const Corvane::Object& object);
    /** An object path by text. */
    static ZubiProtocolMessage::ObjectPath pathOf (const std::string& path);

    /** The digest of an object, fetched through the object service (which publishes it). */
    ZubiProtocolMessage::GetDigestResponse digestOf (const ZubiProtocolMessage::ObjectPath& path) const;

    /** Sets a value through the object service and answers the result. */
    ZubiProtocolMessage::QueryResult setValue (const Corvane::Object& object, std::int32_t value) const;

    /** The next `object_value_changed` of an object, or nothing within the timeout (a short one
        where a test checks that none comes). */
    std::optional<Notification> waitForValueChange (const Corvane::Object& object,
                                                    std::chrono::milliseconds timeout = CorvaneTest::eventDeadline);

    /** The undo manager id the digest of the performance names. */
    std::int64_t performanceUndoManagerId() const;

    Corvane::IntegerNumberParameterTextConverter<0> itemText;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> undoableDescriptor;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> itemDescriptor;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> modulatableDescriptor;
    std::unique_ptr<ChoiceDescriptor> choiceDescriptor;
    std::unique_ptr<GainDescriptor> gainDescriptor;
    std::unique_ptr<TestPerformance> performance;
    std::unique_ptr<Corvane::IntParameter> cutoff;
    std::unique_ptr<Corvane::IntParameter> resonance;
    std::unique_ptr<TestItemGroup> items;
    std::unique_ptr<ReadOnlyParameter> meter;
    std::unique_ptr<Corvane::IntParameter> choice;
    std::unique_ptr<BrokenObject> broken;
    std::unique_ptr<UnsetParameter> unset;
    std::unique_ptr<EngineCallThread> engine;
};
} // namespace CorvaneServerTest
