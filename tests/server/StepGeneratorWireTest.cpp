// A step generator below the server's root, seen and edited only through the object service.
#include "ServerTestFixture.h"
#include "StepGeneratorHarness.h"

#include "API/Message/ObjectMessages.rpcz.h"
#include "Object/RecursiveSharedMutex.h"

#include <algorithm>
#include <memory>
#include <string>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

// The fixture owns the generator, and the server's tree gets only a raw pointer to it. Set-up and
// tear-down therefore touch the tree under its write lock, while the test bodies go through
// service calls alone.
class StepGeneratorWireTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // A fatal failure here leaves SetUp with generator still null, which is why TearDown tests
        // the pointer.
        ASSERT_NE (port(), 0);
        generator = std::make_unique<CorvaneTest::TestGenerator> (CorvaneTest::TestGenerator::Owner::stepSequencer);
        // The lane is created while the generator is still outside the server's tree, so this step
        // runs before the lock is taken.
        generator->getValueLanes().createChildren (1, 1, Corvane::ChangeType::direct);
        const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (server().getObjectTreeLock());
        server().addChild (generator.get());
    }

    void TearDown() override
    {
        if (generator != nullptr)
        {
            // The generator goes before the base tear-down, while server() can still be asked for
            // its lock. The lock's scope ends with this block, so it is released before the server
            // is taken down.
            const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (server().getObjectTreeLock());
            generator.reset();
        }
        ServerTestFixture::TearDown();
    }

    ObjectService_Stub objectService() const { return ObjectService_Stub (channel(), false); }

    GetDigestResponse digest (const std::string& path) const
    {
        GetDigestRequest request;
        request.mutable_object_path()->set_path (path);
        GetDigestResponse response;
        objectService().GetDigest (request, &response, callDeadlineMs);
        return response;
    }

    // The response is not looked at, so a refused value shows only in a later digest of the same
    // path.
    void setInt (const std::string& path, std::int32_t value) const
    {
        SetValueRequest request;
        request.mutable_object_path()->set_path (path);
        request.mutable_value()->set_int_value (value);
        SetValueResponse response;
        objectService().SetValue (request, &response, callDeadlineMs);
    }

    std::unique_ptr<CorvaneTest::TestGenerator> generator;
};
} // namespace

TEST_F (StepGeneratorWireTest, ChildrenTypesAndEnablementOverTheWire)
{
    const auto root = digest ("|Step Generator");
    ASSERT_EQ (root.result(), RESULT_OK);
    ASSERT_EQ (root.child_id_size(), 5);
    for (const auto* name : { "Trigger", "Use Master", "Master Control", "Timing Lane", "Value Lanes" })
        EXPECT_EQ (digest (std::string ("|Step Generator|") + name).result(), RESULT_OK) << name;

    // A slot set to Gate holds a Gate lane, and the other slot no longer takes Gate.
    setInt ("|Step Generator|Value Lanes|1|Type", 8);
    const auto object = digest ("|Step Generator|Value Lanes|1|Object");
    ASSERT_EQ (object.result(), RESULT_OK);
    EXPECT_EQ (object.storage_type_name(), "PulseWidthLane");
    EXPECT_EQ (digest ("|Step Generator|Value Lanes|1|Name").value_as_text(), "Gate Lane 2");
    setInt ("|Step Generator|Value Lanes|0|Type", 8);
    // The write of 8 just above reports nothing. Reading 5 back is what proves that slot 0 did not
    // take it.
    EXPECT_EQ (digest ("|Step Generator|Value Lanes|0|Type").value().int_value(), 5) << "still the Step Sequencer slot";

    // Time mode enables "Speed".
    EXPECT_FALSE (digest ("|Step Generator|Timing Lane|Speed").enabled());
    setInt ("|Step Generator|Timing Lane|Mode", 0);
    EXPECT_TRUE (digest ("|Step Generator|Timing Lane|Speed").enabled());
}
} // namespace CorvaneServerTest
