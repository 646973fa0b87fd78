#include "SchemaCheck.h"
#include "WireBytes.h"

#include "API/Message/EventMessages.pb.h"

#include <gtest/gtest.h>

using CorvaneTest::FieldSpec;
using T = google::protobuf::FieldDescriptor;

namespace
{
const std::string pkg = "ZubiProtocolMessage";
}

TEST (EventServiceMessages, Schema)
{
    CorvaneTest::expectFile ("API/Message/EventMessages.proto", pkg, { "API/Message/QueryResult.proto" });

    const std::vector<FieldSpec> note { { 1, "channel", T::TYPE_INT32 },
                                        { 2, "note", T::TYPE_INT32 },
                                        { 3, "velocity", T::TYPE_INT32 },
                                        { 4, "is_internal", T::TYPE_BOOL } };
    const std::vector<FieldSpec> result { { 1, "result", T::TYPE_ENUM, "ZubiProtocolMessage.QueryResult" } };
    CorvaneTest::expectMessage ("ZubiProtocolMessage.NoteOnRequest", note);
    CorvaneTest::expectMessage ("ZubiProtocolMessage.NoteOffRequest", note);
    // is_internal is field 2 here, field 4 in the note requests.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.RawMidiMessageRequest",
                                { { 1, "midi_message", T::TYPE_BYTES }, { 2, "is_internal", T::TYPE_BOOL } });
    for (const char* response : { "NoteOnResponse", "NoteOffResponse", "RawMidiMessageResponse" })
        CorvaneTest::expectMessage (pkg + "." + response, result);

    auto m = [] (const std::string& name)
    { return CorvaneTest::MethodSpec { name, pkg + "." + name + "Request", pkg + "." + name + "Response" }; };
    CorvaneTest::expectService ("ZubiProtocolMessage.EventService", { m ("NoteOn"), m ("NoteOff"), m ("RawMidiMessage") });
}

TEST (EventServiceMessages, RawMidiMessageKeepsEveryByte)
{
    // A system-exclusive message longer than three bytes, NULs included, travels whole.
    ZubiProtocolMessage::RawMidiMessageRequest request;
    request.set_midi_message (CorvaneTest::fromHex ("f0 00 7f 00 f7"));
    ZubiProtocolMessage::RawMidiMessageRequest read;
    ASSERT_TRUE (read.ParseFromString (request.SerializeAsString()));
    EXPECT_EQ (CorvaneTest::toHex (read.midi_message()), "f0 00 7f 00 f7");
    EXPECT_EQ (CorvaneTest::wireHex (request), "0a 05 f0 00 7f 00 f7");
}
