// The stored form of a remote object written to and read from record streams, against a
// scripted instrument that keeps one object's bytes.
#include "ClientTestFixture.h"

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"

#include "rpcz/application.h"
#include "rpcz/server.h"

#include <atomic>
#include <mutex>
#include <sstream>

namespace CorvaneClientTest
{
namespace
{
using namespace ZubiProtocolMessage;

constexpr std::int64_t patchId = 42;

/** Answers identification, the digest of "|Patch", and the patch's buffer calls. */
class BufferInstrument
{
public:
    BufferInstrument()
    {
        server.register_service (&clients);
        server.register_service (&objects);

        // Another process may take the free port before bind does, and bind then throws; up to 50
        // candidates are tried. The port is stored only once the bind has worked, so 0 means that
        // no port was found.
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt)
        {
            try
            {
                const auto candidate = freeLoopbackPort();
                server.bind ("tcp://127.0.0.1:" + std::to_string (candidate));
                port = candidate;
            }
            catch (const std::exception&)
            {
            }
        }
    }

    struct Clients : ClientService
    {
        void IdentifyServer (const ClientIdentifyServerRequest&, rpcz::reply<ClientIdentifyServerResponse> reply) override
        {
            ClientIdentifyServerResponse response;
            response.set_api_name ("Corvane Development");
            response.set_api_version (1);
            response.set_product_name ("Fake");
            reply.send (response);
        }

        void Add (const ClientAddRequest&, rpcz::reply<ClientAddResponse> reply) override
        {
            ClientAddResponse response;
            response.set_client_id (3);
            reply.send (response);
        }
    };

    struct Objects : ObjectService
    {
        void GetDigest (const GetDigestRequest& request, rpcz::reply<GetDigestResponse> reply) override
        {
            GetDigestResponse digest;

            // Both ways of asking lead to the same object; anything else gets a failed result.
            if (request.object_path().path() == "|Patch" || request.object_path().id() == patchId)
            {
                digest.set_object_id (patchId);
                digest.set_name ("Patch");
                digest.set_full_path ("|Patch");
                digest.set_is_storable (true);
            }
            else
            {
                digest.set_result (RESULT_NO_OBJECT);
            }

            reply.send (digest);
        }

        void WriteToBuffer (const WriteToBufferRequest&, rpcz::reply<WriteToBufferResponse> reply) override
        {
            WriteToBufferResponse response;
            // The calls come in on the server's side while the test changes stored and failing, so
            // both take this lock.
            const std::lock_guard<std::mutex> lock (mutex);

            if (failing)
                response.set_result (RESULT_NO_OBJECT);
            else
                response.set_buffer (stored);

            reply.send (response);
        }

        // The name is seen from the instrument: it reads the object from the buffer it was sent,
        // so this call stores, and WriteToBuffer hands the bytes out.
        void ReadFromBuffer (const ReadFromBufferRequest& request, rpcz::reply<ReadFromBufferResponse> reply) override
        {
            {
                // The inner block ends the lock, with stored and reads up to date, before the
                // reply lets the waiting client go on.
                const std::lock_guard<std::mutex> lock (mutex);
                stored = request.buffer();
                ++reads;
            }
            reply.send (ReadFromBufferResponse());
        }

        std::mutex mutex;
        std::string stored;
        bool failing = false;
        int reads = 0;
    };

    // The services outlive the server that calls them.
    Clients clients;
    Objects objects;
    rpcz::application application;
    // Built from application, so it has to be declared after it; in reverse order it is also
    // destroyed first.
    rpcz::server server { application };
    std::int32_t port = 0;
};

std::string writtenBy (Corvane::RemoteObject& object)
{
    std::ostringstream bytes;
    {
        Corvane::CodedStreamOutput output;
        output.openStdStream (bytes);
        object.writeToStream (output);
        EXPECT_TRUE (output.close());
    }
    return bytes.str();
}

bool readBy (Corvane::RemoteObject& object, const std::string& bytes)
{
    Corvane::CodedStreamInput input;
    input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size()));
    return object.readFromStream (input);
}
} // namespace

TEST (RemoteObjectStreams, OneRecordOfLengthAndBytes)
{
    BufferInstrument instrument;
    ASSERT_NE (instrument.port, 0);
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", instrument.port), Corvane::Client::connected);
    auto patch = client.getObject ("|Patch");
    ASSERT_NE (patch, nullptr);

    // The length is given because of the zero byte inside: taken as a plain C string, the body
    // would end after two bytes.
    const std::string body ("\x01\x02\x00stored", 9);
    {
        const std::lock_guard<std::mutex> lock (instrument.objects.mutex);
        instrument.objects.stored = body;
    }
    // The record is the length as four bytes, lowest first, then the bytes themselves: nine bytes
    // give 09 00 00 00.
    EXPECT_EQ (writtenBy (*patch), std::string ("\x09\x00\x00\x00", 4) + body);

    // A failed call writes nothing at all.
    {
        const std::lock_guard<std::mutex> lock (instrument.objects.mutex);
        instrument.objects.failing = true;
    }
    EXPECT_EQ (writtenBy (*patch), "");

    const std::string record = std::string ("\x03\x00\x00\x00", 4) + "new";
    // The length 3 ends the read after "new"; the bytes behind the record stay out of what is
    // sent.
    ASSERT_TRUE (readBy (*patch, record + "trailing"));
    {
        const std::lock_guard<std::mutex> lock (instrument.objects.mutex);
        EXPECT_EQ (instrument.objects.stored, "new");
        EXPECT_EQ (instrument.objects.reads, 1);
    }

    // A stream that runs short is refused before anything is sent.
    for (const auto& shortStream : { std::string(), std::string ("\x03\x00", 2), std::string ("\x04\x00\x00\x00new", 7) })
        EXPECT_FALSE (readBy (*patch, shortStream)) << shortStream.size() << " bytes";

    // Declared last, so the lock is released before the instrument, which owns the mutex, is
    // destroyed.
    const std::lock_guard<std::mutex> lock (instrument.objects.mutex);
    // The three short streams hold nothing, half a length field, and a length of 4 with three
    // bytes behind it. The count stays at the one good record.
    EXPECT_EQ (instrument.objects.reads, 1);
}
} // namespace CorvaneClientTest
