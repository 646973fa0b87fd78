// A routing made, sourced and listed through the services, on a real performance below the root.
#include "PerformanceServerFixture.h"

#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "Modulation/Modulation.h"
#include "SubRate/Modulation/Modulation.pb.h"

#include <functional>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

// Adds the descriptor service and two short calls to the performance fixture. The tests act as a
// client over the wire and compare the outcome with the objects of `performance` in the same
// process.
class ModulationWireTest : public PerformanceServerFixture
{
protected:
    ParameterDescriptorService_Stub descriptorService() const { return ParameterDescriptorService_Stub (channel(), false); }

    // The result code is left to the caller, as the digest is returned whether or not the path
    // names an object.
    GetDigestResponse digestOf (const std::string& path) const
    {
        GetDigestRequest request;
        request.mutable_object_path()->set_path (path);
        GetDigestResponse response;
        objectService().GetDigest (request, &response, callDeadlineMs);
        return response;
    }

    std::int32_t valueGroupOf (std::int64_t descriptorId, std::int32_t id) const
    {
        GetValueGroupRequest request;
        request.set_value_descriptor_id (descriptorId);
        request.mutable_value()->set_int_value (id);
        GetValueGroupResponse response;
        descriptorService().GetValueGroup (request, &response, callDeadlineMs);
        // An EXPECT, since an ASSERT cannot stand in a function that returns a value. It matters
        // for group 0: a failed call also leaves the group at 0, and only this check tells the two
        // apart.
        EXPECT_EQ (response.result(), RESULT_OK);
        return response.value_group();
    }
};
} // namespace

TEST_F (ModulationWireTest, ARoutingAddedToTempoTakesASourceByTextAndGetsAMatrixRow)
{
    CreateChildRequest create;
    create.mutable_object_path()->set_path ("|Performance|Tempo");
    create.set_start_index (0);
    create.set_num_objects (1);
    create.set_change_type (OBJECT_CHANGED_BY_USER_ACTION);
    CreateChildResponse created;
    objectService().CreateChildObject (create, &created, callDeadlineMs);
    ASSERT_EQ (created.result(), RESULT_OK);
    ASSERT_EQ (created.child_object_id_size(), 1);
    ASSERT_EQ (performance->getTempo().getNumChildren(), 1);

    // One digest gives both keys for the next steps: the descriptor's id, to turn the text into a
    // value, and the object's id, to set that value.
    const auto source = digestOf ("|Performance|Tempo|0|Source");
    ASSERT_EQ (source.result(), RESULT_OK);
    ConvertTextToValueRequest convert;
    convert.set_value_descriptor_id (source.value_descriptor_id());
    convert.set_text ("CC 64: Damper");
    ConvertTextToValueResponse converted;
    descriptorService().ConvertTextToValue (convert, &converted, callDeadlineMs);
    ASSERT_EQ (converted.result(), RESULT_OK);

    // The converted value goes back just as it came, so the client never needs to know which
    // number stands for the text.
    SetValueRequest set;
    set.mutable_object_path()->set_id (source.object_id());
    *set.mutable_value() = converted.value();
    set.set_change_type (OBJECT_CHANGED_BY_USER_ACTION);
    SetValueResponse setAnswer;
    objectService().SetValue (set, &setAnswer, callDeadlineMs);
    ASSERT_EQ (setAnswer.result(), RESULT_OK);

    auto& routing = dynamic_cast<Corvane::Modulation&> (*performance->getTempo().getRouting (0));
    EXPECT_EQ (routing.getSourceId(), converted.value().int_value());
    // Asserted, because the next line calls through this pointer.
    ASSERT_NE (routing.getSourceSelector().getSource(), nullptr);
    EXPECT_EQ (routing.getSourceSelector().getSource()->getName (routing.getSourceId()), "CC 64: Damper");

    // Nothing in this test creates a matrix row; row 0 has to come from adding the routing. Its
    // target holds the id of the tempo, the object being modulated.
    const auto row = digestOf ("|Performance|Modulation Matrix|0|Modulation Target");
    ASSERT_EQ (row.result(), RESULT_OK);
    EXPECT_EQ (row.value().int_64_value(), performance->getTempo().getId());
    // The row leads to the very object found below the tempo, not to a copy: both paths answer
    // with the same id.
    const auto aliasedSource = digestOf ("|Performance|Modulation Matrix|0|Modulation|Source");
    ASSERT_EQ (aliasedSource.result(), RESULT_OK);
    EXPECT_EQ (aliasedSource.object_id(), source.object_id());

    // The source descriptor groups its ids for the clients' menus.
    struct Case
    {
        std::int32_t id, group;
    };
    // The pairs show where groups change: 139 is still in group 0 while 140 is in group 4, and 84
    // and 86 are in different groups too.
    for (const auto& c : { Case { 84, 0 }, Case { 86, 3 }, Case { 139, 0 }, Case { 140, 4 }, Case { 310, 2 } })
        EXPECT_EQ (valueGroupOf (source.value_descriptor_id(), c.id), c.group) << c.id;
}

// Each case packs an intensity of another kind into a Modulation message, has the server read it
// into the routing, and compares the result with what the descriptor makes of the equal float.
TEST_F (ModulationWireTest, AStoredIntensityIsReadInTheKindItsDescriptorStoresWhateverKindTheMessageHolds)
{
    CreateChildRequest create;
    create.mutable_object_path()->set_path ("|Performance|Tempo");
    create.set_start_index (0);
    create.set_num_objects (1);
    CreateChildResponse created;
    objectService().CreateChildObject (create, &created, callDeadlineMs);
    ASSERT_EQ (created.result(), RESULT_OK);
    auto& routing = *performance->getTempo().getRouting (0);
    const auto& descriptor = *routing.getIntensityParameter().getParameterDescriptor();
    // The cases test conversion to a float, so they mean something only if the descriptor stores
    // one.
    ASSERT_EQ (descriptor.convertValueToStorage (Corvane::Value::makeInt (0)).getType(), Corvane::Value::Type::Float)
        << "the tempo's intensities are stored as floats";
    // The expected numbers come from the descriptor's own conversion, so the test does not repeat
    // its scale.
    const auto fromStoredFloat = [&] (float stored) { return descriptor.convertValueFromStorage (Corvane::Value::makeFloat (stored)).getInt(); };
    // If 12 were converted to 0, the integer case could not be told from the case that writes
    // nothing.
    ASSERT_NE (fromStoredFloat (12.0f), 0);

    struct Case
    {
        const char* what;
        // An empty function means that the intensity field is left out of the message altogether.
        std::function<void (ZubiProtocolMessage::Value&)> write;
        std::int32_t intensity;
    };
    // The integer 12 must read as 12.0, the text "12.5" as 12.5 and -7 keeps its sign, while a
    // missing field reads as 0.0 and does not keep the old value.
    const Case cases[] {
        { "a float", [] (auto& value) { value.set_float_value (12.5f); }, fromStoredFloat (12.5f) },
        { "an integer", [] (auto& value) { value.set_int_value (12); }, fromStoredFloat (12.0f) },
        { "a 64-bit integer", [] (auto& value) { value.set_int_64_value (-7); }, fromStoredFloat (-7.0f) },
        { "a text", [] (auto& value) { value.set_string_value ("12.5"); }, fromStoredFloat (12.5f) },
        { "nothing", nullptr, fromStoredFloat (0.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A value the case does not give, so that a read that changes nothing shows.
        routing.getIntensityParameter().setValue (Corvane::Value::makeInt (fromStoredFloat (3.0f)), Corvane::ChangeType::direct);
        // A new message for each case, so that no field of the case before is sent along.
        ZubiProtocolMessage::Modulation stored;
        // Calling an empty std::function would throw, and `mutable_intensity` alone would already
        // put the field into the message.
        if (c.write)
            c.write (*stored.mutable_intensity());
        ReadFromBufferRequest request;
        request.mutable_object_path()->set_path ("|Performance|Tempo|0");
        request.set_buffer (stored.SerializeAsString());
        ReadFromBufferResponse response;
        objectService().ReadFromBuffer (request, &response, callDeadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        EXPECT_EQ (digestOf ("|Performance|Tempo|0|Intensity").value().int_value(), c.intensity);
    }
}
} // namespace CorvaneServerTest
