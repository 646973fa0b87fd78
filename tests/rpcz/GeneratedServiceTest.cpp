/*
 * Tests the generated service and stub classes without any network. On the server side, dispatch()
 * hands a default request to a service together with a recording server channel, and the resulting
 * Answer tells what was sent and whether the channel was freed. On the client side, a recording
 * channel notes which service and method names a stub passes on. The echo service is checked
 * method by method; the system's own services are checked where their generated headers are found.
 */
#include "RpczTestSupport.h"

#include "rpcz/rpc.h"
#include "rpcz/rpc_channel.h"
#include "rpcz/server_channel.h"

#if __has_include("API/Message/ClientMessages.rpcz.h")
#include "API/Message/ClientMessages.rpcz.h"
#endif
#if __has_include("API/Message/ObjectMessages.rpcz.h")
#include "API/Message/ObjectMessages.rpcz.h"
#endif
#if __has_include("API/Message/FileSystemMessages.rpcz.h")
#include "API/Message/FileSystemMessages.rpcz.h"
#endif
#if __has_include("API/Message/SoundLibraryMessages.rpcz.h")
#include "API/Message/SoundLibraryMessages.rpcz.h"
#endif
#if __has_include("Products/Common/MainLib/CommonProductMessages.rpcz.h")
#include "Products/Common/MainLib/CommonProductMessages.rpcz.h"
#endif

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

using namespace RpczTesting;

namespace
{
/** What a service answered through its server channel. */
struct Answer
{
    // Names the server channel function that was called: "send", "error" or "send0". It stays
    // empty if the service did not answer.
    std::string kind;
    int code = 0;
    std::string text;
    std::string payload;
    bool channelDeleted = false;
};

// Writes into an Answer it does not own, even from its destructor, so the Answer must outlive the
// channel. The flag set there shows that whoever took the channel over has deleted it.
class RecordingServerChannel : public rpcz::server_channel
{
public:
    explicit RecordingServerChannel (Answer& answer) : answer (answer) {}
    ~RecordingServerChannel() override { answer.channelDeleted = true; }
    void send (const google::protobuf::Message& response) override
    {
        answer.kind = "send";
        answer.payload = response.SerializeAsString();
    }
    void send_error (int code, const std::string& text) override
    {
        answer.kind = "error";
        answer.code = code;
        answer.text = text;
    }
    void send0 (const std::string& bytes) override
    {
        answer.kind = "send0";
        answer.payload = bytes;
    }

private:
    Answer& answer;
};

/** Dispatches a default request of `methodName` to `service` as rpcz::server would. */
Answer dispatch (rpcz::service& service, const std::string& methodName)
{
    // The channel refers to this local object, so the service has to answer and release the
    // channel before call_method returns. A service that kept its reply for later could not be
    // tested with this function.
    Answer answer;
    const auto* method = service.GetDescriptor()->FindMethodByName (methodName);
    if (method == nullptr)
    {
        // The failure is recorded without stopping the test; the empty Answer then fails the
        // caller's check of kind as well.
        ADD_FAILURE() << "no method " << methodName;
        return answer;
    }
    // The prototype is a shared constant instance; New() makes a separate message of the same type
    // for this call.
    std::unique_ptr<google::protobuf::Message> request (service.GetRequestPrototype (method).New());
    // The channel is handed over as a bare pointer and is not deleted here. The tests check
    // channelDeleted to see that the service's side did so.
    service.call_method (method, *request, new RecordingServerChannel (answer));
    return answer;
}

/** Answers every method but Unimplemented with its own index. */
class IndexEchoService : public EchoService
{
    // Sends the slot number back in the response, so a call routed to the wrong override shows up
    // as a wrong number.
    static void answer (int index, rpcz::reply<EchoResponse>& response)
    {
        EchoResponse message;
        message.set_method_index (index);
        response.send (message);
    }

public:
    // Each override passes its method's position in the descriptor. Number 4 is left out, since
    // Unimplemented keeps the generated default.
    void Echo (const EchoRequest&, rpcz::reply<EchoResponse> r) override { answer (0, r); }
    void Sleep (const EchoRequest&, rpcz::reply<EchoResponse> r) override { answer (1, r); }
    void ReplyLater (const EchoRequest&, rpcz::reply<EchoResponse> r) override { answer (2, r); }
    void Fail (const EchoRequest&, rpcz::reply<EchoResponse> r) override { answer (3, r); }
    void EchoAgain (const EchoRequest&, rpcz::reply<EchoResponse> r) override { answer (5, r); }
};

// Records calls as "service/method" and does nothing more: the rpc is not completed and the
// closure does not run, so a test must not wait on such a call. The deletion flag lives in the
// test and can be read once the channel is gone.
class RecordingChannel : public rpcz::rpc_channel
{
public:
    explicit RecordingChannel (bool& deleted) : deleted (deleted) {}
    ~RecordingChannel() override { deleted = true; }
    void call_method (const std::string& service, const google::protobuf::MethodDescriptor* method,
                      const google::protobuf::Message&, google::protobuf::Message*, rpcz::rpc*, rpcz::closure*) override
    {
        calls.push_back (service + "/" + method->name());
    }
    void call_method0 (const std::string&, const std::string&, const std::string&, std::string*, rpcz::rpc*, rpcz::closure*) override {}

    std::vector<std::string> calls;

private:
    bool& deleted;
};
} // namespace

TEST (GeneratedService, DispatchesByMethodIndexAndAnswersUnimplementedMethods)
{
    IndexEchoService service;
    const auto* descriptor = EchoService::descriptor();
    EXPECT_EQ (service.GetDescriptor(), descriptor);
    EXPECT_EQ (descriptor->full_name(), "RpczTest.Echo.EchoService");
    for (int k = 0; k < descriptor->method_count(); ++k)
    {
        const auto* method = descriptor->method (k);
        SCOPED_TRACE (method->name());
        // Compares addresses, not contents: the service must return the shared default instance
        // itself and not an equal copy.
        EXPECT_EQ (&service.GetRequestPrototype (method), &EchoRequest::default_instance());
        EXPECT_EQ (&service.GetResponsePrototype (method), &EchoResponse::default_instance());

        const Answer answer = dispatch (service, method->name());
        EXPECT_TRUE (answer.channelDeleted);
        if (method->name() == "Unimplemented")
        {
            EXPECT_EQ (answer.kind, "error");
            EXPECT_EQ (answer.code, -5);
            EXPECT_EQ (answer.text, "Method Unimplemented() not implemented.");
            // The default's reply is an error without a payload, so there is no index to compare.
            continue;
        }
        EchoResponse response;
        ASSERT_EQ (answer.kind, "send");
        ASSERT_TRUE (response.ParseFromString (answer.payload));
        // For EchoAgain, k is 5 and the override answers 5. A dispatcher that skipped the
        // unimplemented slot in its numbering would fail here.
        EXPECT_EQ (response.method_index(), k);
    }
}

TEST (GeneratedService, StubNamesTheServiceAndOwnsItsChannelOnlyWhenTold)
{
    struct Case
    {
        const char* name;
        // Each case supplies its own constructor call, because the overloads differ in the number
        // and type of their arguments.
        std::function<EchoService_Stub* (rpcz::rpc_channel*)> make;
        std::string serviceName;
        bool deletesChannel;
    };
    // The "name as text" case guards overload choice. A string literal converts to bool more
    // readily than to std::string, so without a suitable overload it would select the ownership
    // flag: the service would be named "EchoService" and the channel deleted, where "Other" and a
    // surviving channel are expected.
    const std::vector<Case> cases = {
        { "channel only", [] (auto* c) { return new EchoService_Stub (c); }, "EchoService", false },
        { "owning", [] (auto* c) { return new EchoService_Stub (c, true); }, "EchoService", true },
        { "name as text", [] (auto* c) { return new EchoService_Stub (c, "Other"); }, "Other", false },
        { "name as string, owning", [] (auto* c) { return new EchoService_Stub (c, std::string ("Other"), true); }, "Other", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bool deleted = false;
        auto* channel = new RecordingChannel (deleted);
        std::unique_ptr<EchoService_Stub> stub (c.make (channel));
        rpcz::rpc call;
        EchoResponse response;
        stub->EchoAgain (EchoRequest(), &response, &call, nullptr);
        // Checked before the stub is reset, because an owning stub takes the channel and its list
        // of calls with it.
        EXPECT_EQ (channel->calls, (std::vector<std::string> { c.serviceName + "/EchoAgain" }));
        stub.reset();
        EXPECT_EQ (deleted, c.deletesChannel);
        // A channel that the stub did not own is still the test's to free; after an owning stub a
        // second delete would be an error.
        if (! deleted)
            delete channel;
    }
}

// The system's own services: method k reaches slot k, and what a server half does not override
// answers with the generated default. Each runs once the schema's service has landed.
template <typename Base>
struct Unimplemented : Base
{
};

TEST (GeneratedService, SystemServicesAnswerTheirDefaultsByMethod)
{
    struct Case
    {
        std::function<Answer()> run;
        std::string text;
    };
    // Each block below is compiled only if its header is found, so the number of cases depends on
    // the build.
    std::vector<Case> cases;
#if __has_include("API/Message/ClientMessages.rpcz.h")
    cases.push_back ({ [] { Unimplemented<ZubiProtocolMessage::ClientService> s; return dispatch (s, "Ping"); },
                       "Method Ping() not implemented." });
#endif
#if __has_include("API/Message/ObjectMessages.rpcz.h")
    cases.push_back ({ [] { Unimplemented<ZubiProtocolMessage::ObjectService> s; return dispatch (s, "HasValue"); },
                       "Method HasValue() not implemented." });
#endif
#if __has_include("API/Message/FileSystemMessages.rpcz.h")
    // The lambda copies the name pointer because it runs later, after this loop has ended. The
    // pointer refers to a string literal and stays valid.
    for (const char* name : { "GetExternalRootPath", "GetRootPath" })
        cases.push_back ({ [name] { Unimplemented<ZubiProtocolMessage::FileSystemService> s; return dispatch (s, name); },
                           std::string ("Method ") + name + "() not implemented." });
#endif
#if __has_include("API/Message/SoundLibraryMessages.rpcz.h")
    for (const char* name : { "ExportSoundList", "ExportSoundListBundle", "ImportFolder", "GenerateReport" })
        cases.push_back ({ [name] { Unimplemented<ZubiProtocolMessage::SoundLibraryService> s; return dispatch (s, name); },
                           std::string ("Method ") + name + "() not implemented." });
#endif
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The service object lives inside the lambda and is gone when run() returns; the Answer
        // holds copies of what was sent and can still be read.
        const Answer answer = c.run();
        EXPECT_EQ (answer.kind, "error");
        EXPECT_EQ (answer.code, -5);
        EXPECT_EQ (answer.text, c.text);
        EXPECT_TRUE (answer.channelDeleted);
    }
}

#if __has_include("API/Message/FileSystemMessages.rpcz.h")
TEST (GeneratedService, MethodsSharingMessagesShareTheirPrototypes)
{
    Unimplemented<ZubiProtocolMessage::FileSystemService> service;
    const auto* descriptor = service.GetDescriptor();
    // An ASSERT, since the lines below ask the descriptor for methods 0 and 1, which must exist.
    ASSERT_GE (descriptor->method_count(), 2);
    // Equal addresses mean that both methods resolve to the same message type and not just to
    // types with the same fields.
    EXPECT_EQ (&service.GetRequestPrototype (descriptor->method (0)), &service.GetRequestPrototype (descriptor->method (1)));
    EXPECT_EQ (&service.GetResponsePrototype (descriptor->method (0)), &service.GetResponsePrototype (descriptor->method (1)));
}
#endif

#if __has_include("Products/Common/MainLib/CommonProductMessages.rpcz.h")
TEST (GeneratedService, ProductStubSendsTheShortServiceName)
{
    namespace Product = ZubiProtocolMessage::CommonProduct;
    // Declared before the stub: the stub owns the channel, whose destructor writes this flag when
    // the test's scope ends.
    bool deleted = false;
    auto* channel = new RecordingChannel (deleted);
    Product::ProductService_Stub stub (channel, true);
    rpcz::rpc call;
    Product::GetOrreryPhysicsPositionResponse response;
    stub.GetOrreryPhysicsPosition (Product::GetOrreryPhysicsPositionRequest(), &response, &call, nullptr);
    // The name goes out without its package, as "ProductService". The server looks services up by
    // the name it is sent, so the two have to agree.
    EXPECT_EQ (channel->calls, (std::vector<std::string> { "ProductService/GetOrreryPhysicsPosition" }));
}
#endif
