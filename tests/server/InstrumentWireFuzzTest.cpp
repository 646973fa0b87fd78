// Well-formed requests with random contents, to every method of every service of the instrument
// program, over 127.0.0.1: each is answered within 10 s, the program keeps identifying itself
// and reports no undefined behaviour.
#include "RunningInstrument.h"

#include "API/Message/ServerMessages.pb.h"
#include "Server/Server.h"
#include "rpcz/rpc.h"
#include "rpcz/status.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
namespace pb = google::protobuf;
using namespace ZubiProtocolMessage;

/** Fills messages with random values of their fields' types: numbers around the edges of their
    types (capped at 2^61 either way), short texts and object paths, and at most a few entries
    per repeated field. */
class RandomRequests
{
public:
    explicit RandomRequests (std::uint64_t seed) : random (seed) {}

    void fill (pb::Message& message, int depth = 0)
    {
        const auto* descriptor = message.GetDescriptor();
        const auto* reflection = message.GetReflection();
        for (int f = 0; f < descriptor->field_count(); ++f)
        {
            const auto* field = descriptor->field (f);
            if (chance (3))
                continue;
            if (field->is_repeated())
            {
                const auto count = static_cast<int> (pick (0, 4));
                for (int i = 0; i < count; ++i)
                    addValue (message, *reflection, *field, depth);
            }
            else if (field->containing_oneof() == nullptr || ! reflection->HasOneof (message, field->containing_oneof()))
                setValue (message, *reflection, *field, depth);
        }
    }

private:
    std::int64_t pick (std::int64_t low, std::int64_t high) { return std::uniform_int_distribution<std::int64_t> (low, high) (random); }
    bool chance (int inEvery) { return pick (1, inEvery) == 1; }

    std::int64_t integer (std::int64_t lowest, std::int64_t highest)
    {
        constexpr std::int64_t cap = std::int64_t { 1 } << 61;
        lowest = std::max (lowest, -cap);
        highest = std::min (highest, cap);
        switch (pick (0, 5))
        {
            case 0: return pick (std::max<std::int64_t> (lowest, -3), std::min<std::int64_t> (highest, 300));
            case 1: return chance (2) ? lowest : highest;
            case 2: return std::clamp<std::int64_t> (pick (-1, 1), lowest, highest);
            case 3: return std::clamp<std::int64_t> (chance (2) ? 2147483647 : -2147483648LL, lowest, highest);
            default: return pick (lowest, highest);
        }
    }

    std::string text()
    {
        static const char* const samples[] = { "|", "|Current Performance", "|Current Performance|Object", "|Current Performance|Select",
                                               "|Current Performance|Object|Tracks|0", "|Current Performance|Object|Name",
                                               "|Settings", "|Meters", "External", "External/Fuzz", "../x", "Internal",
                                               "", "Fuzz", "x.zubi" };
        if (chance (2))
            return samples[pick (0, static_cast<std::int64_t> (std::size (samples)) - 1)];
        // Texts are valid UTF-8 (a request holding any other is not well-formed); bytes fields
        // take any byte.
        std::string made (static_cast<std::size_t> (pick (0, 24)), ' ');
        for (auto& c : made)
            c = static_cast<char> (pick (chance (8) ? 1 : 32, 126));
        return made;
    }

    double real()
    {
        switch (pick (0, 3))
        {
            case 0: return 0.0;
            case 1: return static_cast<double> (pick (-1000, 1000)) / 7.0;
            case 2: return chance (2) ? 1.0e300 : -1.0e300;
            default: return std::uniform_real_distribution<double> (-1.0, 1.0) (random);
        }
    }

    const pb::EnumValueDescriptor* enumValue (const pb::FieldDescriptor& field)
    {
        const auto* type = field.enum_type();
        return type->value (static_cast<int> (pick (0, type->value_count() - 1)));
    }

    void setValue (pb::Message& message, const pb::Reflection& r, const pb::FieldDescriptor& field, int depth)
    {
        using T = pb::FieldDescriptor;
        switch (field.cpp_type())
        {
            case T::CPPTYPE_INT32: r.SetInt32 (&message, &field, static_cast<std::int32_t> (integer (INT32_MIN, INT32_MAX))); break;
            case T::CPPTYPE_INT64: r.SetInt64 (&message, &field, integer (INT64_MIN, INT64_MAX)); break;
            case T::CPPTYPE_UINT32: r.SetUInt32 (&message, &field, static_cast<std::uint32_t> (integer (0, UINT32_MAX))); break;
            case T::CPPTYPE_UINT64: r.SetUInt64 (&message, &field, static_cast<std::uint64_t> (integer (0, INT64_MAX))); break;
            case T::CPPTYPE_DOUBLE: r.SetDouble (&message, &field, real()); break;
            case T::CPPTYPE_FLOAT: r.SetFloat (&message, &field, static_cast<float> (std::clamp (real(), -1.0e30, 1.0e30))); break;
            case T::CPPTYPE_BOOL: r.SetBool (&message, &field, chance (2)); break;
            case T::CPPTYPE_ENUM: r.SetEnum (&message, &field, enumValue (field)); break;
            case T::CPPTYPE_STRING:
                r.SetString (&message, &field, field.type() == T::TYPE_BYTES && chance (2) ? std::string (16, static_cast<char> (pick (0, 255))) : text());
                break;
            case T::CPPTYPE_MESSAGE:
                if (depth < 3)
                    fill (*r.MutableMessage (&message, &field), depth + 1);
                break;
        }
    }

    void addValue (pb::Message& message, const pb::Reflection& r, const pb::FieldDescriptor& field, int depth)
    {
        using T = pb::FieldDescriptor;
        switch (field.cpp_type())
        {
            case T::CPPTYPE_INT32: r.AddInt32 (&message, &field, static_cast<std::int32_t> (integer (INT32_MIN, INT32_MAX))); break;
            case T::CPPTYPE_INT64: r.AddInt64 (&message, &field, integer (INT64_MIN, INT64_MAX)); break;
            case T::CPPTYPE_UINT32: r.AddUInt32 (&message, &field, static_cast<std::uint32_t> (integer (0, UINT32_MAX))); break;
            case T::CPPTYPE_UINT64: r.AddUInt64 (&message, &field, static_cast<std::uint64_t> (integer (0, INT64_MAX))); break;
            case T::CPPTYPE_DOUBLE: r.AddDouble (&message, &field, real()); break;
            case T::CPPTYPE_FLOAT: r.AddFloat (&message, &field, static_cast<float> (std::clamp (real(), -1.0e30, 1.0e30))); break;
            case T::CPPTYPE_BOOL: r.AddBool (&message, &field, chance (2)); break;
            case T::CPPTYPE_ENUM: r.AddEnum (&message, &field, enumValue (field)); break;
            case T::CPPTYPE_STRING: r.AddString (&message, &field, field.type() == T::TYPE_BYTES && chance (2) ? std::string (16, static_cast<char> (pick (0, 255))) : text()); break;
            case T::CPPTYPE_MESSAGE:
                if (depth < 3)
                    fill (*r.AddMessage (&message, &field), depth + 1);
                break;
        }
    }

    std::mt19937_64 random;
};

/** One request on its way. */
struct Call
{
    const pb::MethodDescriptor* method = nullptr;
    std::unique_ptr<pb::Message> request, response;
    rpcz::rpc rpc;
};

class InstrumentWireFuzz : public RunningInstrument
{
};
} // namespace

TEST_F (InstrumentWireFuzz, EveryWellFormedRequestToEveryServiceIsAnsweredWithinTenSeconds)
{
    // Quitting and leaving would end what the rest of the run asks.
    const std::set<std::string> leftOut { "ClientService.Quit", "ClientService.Remove" };
    std::vector<const pb::MethodDescriptor*> methods;
    for (const auto* name : { "ClientService", "ObjectService", "EventService", "UndoService", "FileSystemService", "SoundLibraryService",
                              "ParameterDescriptorService" })
    {
        const auto* service = pb::DescriptorPool::generated_pool()->FindServiceByName (std::string ("ZubiProtocolMessage.") + name);
        ASSERT_NE (service, nullptr) << name;
        for (int m = 0; m < service->method_count(); ++m)
            if (leftOut.count (std::string (name) + "." + service->method (m)->name()) == 0)
                methods.push_back (service->method (m));
    }

    auto client = connect ("Fuzz");
    auto watcher = connect ("Watcher", 10000);
    auto* channel = application.create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (port));
    std::unique_ptr<rpcz::rpc_channel> ownChannel (channel);
    {
        ClientAddRequest request;
        request.set_client_name ("Fuzz Requests");
        ClientAddResponse response;
        ClientService_Stub (channel, false).Add (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_NE (response.client_id(), 0);
    }

    RandomRequests random (20261230);
    auto* factory = pb::MessageFactory::generated_factory();
    const int batches = 20 / CorvaneTest::InstrumentProcess::sanitizerSlowdown() + 2;
    std::map<std::string, int> sent, unanswered;
    std::map<std::string, std::string> firstUnanswered;
    int total = 0, lost = 0;
    for (int batch = 0; batch < batches; ++batch)
    {
        // Every method a few times per batch, in random order.
        std::vector<std::unique_ptr<Call>> calls;
        for (int round = 0; round < 3; ++round)
            for (const auto* method : methods)
            {
                auto call = std::make_unique<Call>();
                call->method = method;
                call->request.reset (factory->GetPrototype (method->input_type())->New());
                call->response.reset (factory->GetPrototype (method->output_type())->New());
                random.fill (*call->request);
                calls.push_back (std::move (call));
            }
        std::shuffle (calls.begin(), calls.end(), std::mt19937 (static_cast<std::uint32_t> (batch)));
        for (auto& call : calls)
        {
            call->rpc.set_deadline_ms (10000);
            channel->call_method (call->method->service()->name(), call->method, *call->request, call->response.get(), &call->rpc, nullptr);
        }
        for (auto& call : calls)
        {
            call->rpc.wait();
            const auto name = call->method->service()->name() + "." + call->method->name();
            ++sent[name];
            ++total;
            // An error answer is an answer; only the deadline means none came.
            if (call->rpc.get_status() == rpcz::status::DEADLINE_EXCEEDED)
            {
                ++lost;
                if (unanswered[name]++ == 0)
                    firstUnanswered[name] = call->request->ShortDebugString().substr (0, 400);
            }
        }
        ASSERT_TRUE (watcher->identifies()) << "after batch " << batch;
    }

    std::cout << total << " requests to " << methods.size() << " methods, " << lost << " unanswered" << std::endl;
    for (const auto& [name, count] : unanswered)
        ADD_FAILURE() << name << ": " << count << " of " << sent[name] << " unanswered within 10 s, the first: " << firstUnanswered[name];
    const auto& output = instrument->getOutput();
    for (const auto* report : { "runtime error:", "AddressSanitizer", "LeakSanitizer" })
        EXPECT_EQ (output.find (report), std::string::npos) << output.substr (0, 4000);
}
TEST_F (InstrumentWireFuzz, RequestsBeyondTheQueueOfOneConnectionAreTheOnlyOnesLeftUnanswered)
{
    // A client that sends more at once than the program queues for one connection loses the
    // newest beyond the limit, as the README says; what came before is answered. A fuzz that
    // sent 20,000 requests a batch lost 18 % of them this way.
    auto* channel = application.create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (port));
    std::unique_ptr<rpcz::rpc_channel> ownChannel (channel);
    constexpr int count = 20000;
    const auto* method = ClientService::descriptor()->FindMethodByName ("IdentifyServer");
    ASSERT_NE (method, nullptr);
    const ClientIdentifyServerRequest request;
    std::vector<ClientIdentifyServerResponse> responses (count);
    std::vector<rpcz::rpc> calls (count);
    for (int i = 0; i < count; ++i)
    {
        calls[static_cast<std::size_t> (i)].set_deadline_ms (10000);
        channel->call_method (method->service()->name(), method, request, &responses[static_cast<std::size_t> (i)],
                              &calls[static_cast<std::size_t> (i)], nullptr);
    }
    int unanswered = 0, firstUnanswered = -1;
    for (int i = 0; i < count; ++i)
    {
        calls[static_cast<std::size_t> (i)].wait();
        if (calls[static_cast<std::size_t> (i)].get_status() == rpcz::status::DEADLINE_EXCEEDED)
        {
            ++unanswered;
            if (firstUnanswered < 0)
                firstUnanswered = i;
        }
    }
    std::cout << unanswered << " of " << count << " unanswered, the first at " << firstUnanswered << std::endl;
    EXPECT_LE (unanswered, count - static_cast<int> (Corvane::Server::maxQueuedRequestsPerClient));
    if (firstUnanswered >= 0)
    {
        EXPECT_GE (firstUnanswered, static_cast<int> (Corvane::Server::maxQueuedRequestsPerClient));
    }
    auto watcher = connect ("Watcher", 10000);
    EXPECT_TRUE (watcher->identifies());
}
} // namespace CorvaneServerTest
