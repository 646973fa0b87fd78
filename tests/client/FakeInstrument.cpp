/*
 * Plays the instrument's side of the protocol with canned answers, so that a test can steer and
 * count what a client does. Requests arrive at an rpcz server, which hands them to four service
 * objects; these build their replies from the fixed digests below, the identity given at
 * construction and the script that a test may change meanwhile. Handlers also leave traces in the
 * owner: atomic counters, and records kept under a mutex. Notifications take a separate way,
 * through a publishing socket on the port after the request port, fed by the ping thread, the
 * checkpoint handler and the tests. The server has to be gone before the publisher and the
 * services it uses.
 */
#include "FakeInstrument.h"

#include "ClientTestFixture.h"

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Utility/Uuid.h"
#include "API/ZeroMQ/ZmqContext.h"

#include "rpcz/application.h"
#include "rpcz/server.h"

#include <zmq.hpp>

#include <chrono>
#include <thread>

namespace CorvaneClientTest
{
using namespace ZubiProtocolMessage;

namespace
{
// The index fixes everything about a knob: knob 3 has id 103, path "|Knob 3", value 3 and
// descriptor 503. The digest is built anew for each request, so a SetValue does not show in it.
GetDigestResponse knobDigest (int i)
{
    GetDigestResponse digest;
    digest.set_object_id (FakeInstrument::firstKnobId + i);
    digest.set_name ("Knob " + std::to_string (i));
    digest.set_full_path ("|Knob " + std::to_string (i));
    digest.mutable_value()->set_int_value (i);
    digest.set_value_descriptor_id (500 + i);
    digest.set_value_editable (true);
    digest.set_enabled (true);
    digest.add_parent_id (1);
    return digest;
}

// Value 1 is the first entry of descriptor 600, "Off". The children are ids 100 to 102, though
// those knobs' own digests name 1 as their parent.
GetDigestResponse modeDigest()
{
    GetDigestResponse digest;
    digest.set_object_id (FakeInstrument::modeId);
    digest.set_name ("Mode");
    digest.set_full_path ("|Mode");
    digest.mutable_value()->set_int_value (1);
    digest.set_value_descriptor_id (600);
    digest.set_enabled (true);
    digest.add_parent_id (1);

    for (int i = 0; i < 3; ++i)
        digest.add_child_id (FakeInstrument::firstKnobId + i);

    return digest;
}

// Any id but 600 gets a knob descriptor, even one that no knob uses. The caller passes the maximum
// in, so that each request sees the script's present setting.
GetParameterDescriptorDigestResponse descriptorDigest (std::int64_t id, std::int32_t knobMaximum)
{
    GetParameterDescriptorDigestResponse digest;
    auto* descriptor = digest.mutable_value_descriptor();

    if (id == 600)
    {
        descriptor->set_name ("Fake Mode");
        descriptor->set_type (ParameterDescriptor::STRING_LIST);
        // The list counts from 1: value 1 is "Off" and value 2 is "On", so the bounds have to
        // match the two texts added below.
        descriptor->mutable_min_value()->set_int_value (1);
        descriptor->mutable_max_value()->set_int_value (2);
        digest.add_string_list_value ("Off");
        digest.add_string_list_value ("On");
    }
    else
    {
        descriptor->set_name ("Fake Knob " + std::to_string (id));
        descriptor->set_type (ParameterDescriptor::NUMERIC_INT);
        descriptor->mutable_min_value()->set_int_value (0);
        descriptor->mutable_max_value()->set_int_value (knobMaximum);
    }

    return digest;
}

// Lists eleven children: the ids 100 to 109 and then 200. It carries no name, path or value.
GetDigestResponse rootDigest()
{
    GetDigestResponse digest;
    digest.set_object_id (1);
    digest.set_enabled (true);

    for (int i = 0; i < 10; ++i)
        digest.add_child_id (FakeInstrument::firstKnobId + i);

    digest.add_child_id (FakeInstrument::modeId);
    return digest;
}

// Finds an object by id or by full path, whichever the request carries. Returns false and leaves
// the digest untouched when nothing matches, so the caller decides how to report it.
bool digestByPath (const ObjectPath& path, GetDigestResponse& digest)
{
    // The root only by its path: knobs whose parent ids name the root stay without a parent.
    if (path.has_path() && path.path() == "|")
    {
        digest = rootDigest();
        return true;
    }

    for (int i = 0; i < 10; ++i)
        if ((path.has_id() && path.id() == FakeInstrument::firstKnobId + i) || (path.has_path() && path.path() == "|Knob " + std::to_string (i)))
        {
            digest = knobDigest (i);
            return true;
        }

    if ((path.has_id() && path.id() == FakeInstrument::modeId) || (path.has_path() && path.path() == "|Mode"))
    {
        digest = modeDigest();
        return true;
    }

    return false;
}
} // namespace

// The four services the server dispatches to. Each keeps a reference to the owner, so the owner
// must outlive them. The type is complete only in this file, which is why the owner's destructor,
// which deletes it, is defined here as well.
struct FakeInstrument::Services
{
    struct Clients : ClientService
    {
        Clients (FakeInstrument& f, Identity i) : fake (f), identity (std::move (i)) {}

        void IdentifyServer (const ClientIdentifyServerRequest&, rpcz::reply<ClientIdentifyServerResponse> reply) override
        {
            ClientIdentifyServerResponse response;
            response.set_api_name (identity.apiName);
            response.set_api_version (identity.apiVersion);
            response.set_product_name (identity.productName);
            reply.send (response);
        }

        void Add (const ClientAddRequest&, rpcz::reply<ClientAddResponse> reply) override
        {
            // Counted before the reply goes out, so a client that has its answer has already been
            // counted. The other counting handlers keep the same order.
            ++fake.counts.add;
            ClientAddResponse response;
            response.set_client_id (identity.clientId);
            response.set_rejection_reason (identity.rejectionReason);
            response.set_synth_is_unavailable (fake.script.synthUnavailable.load());
            reply.send (response);
        }

        void Remove (const ClientRemoveRequest&, rpcz::reply<ClientRemoveResponse> reply) override
        {
            ++fake.counts.remove;
            reply.send (ClientRemoveResponse());
        }

        void SetDateTime (const SetDateTimeRequest& request, rpcz::reply<SetDateTimeResponse> reply) override
        {
            {
                // The inner block releases the mutex before the reply is sent. Storing first means
                // that a test can read the new date as soon as the client's call returns.
                const std::lock_guard<std::mutex> lock (fake.recordMutex);
                fake.lastDateTime = request;
            }
            reply.send (SetDateTimeResponse());
        }

        // Answers twice: the reply carries the checkpoint's number, and a notification with the
        // same number follows on the publishing socket. The first call gives 1 in both. The two
        // travel over different connections, so a client cannot count on their order of arrival.
        void Checkpoint (const CheckpointRequest&, rpcz::reply<CheckpointResponse> reply) override
        {
            CheckpointResponse response;
            response.set_checkpoint_id (++checkpointId);
            reply.send (response);
            ServerPublishMessage message;
            message.mutable_checkpoint()->set_checkpoint_id (checkpointId);
            fake.publish (message);
        }

        FakeInstrument& fake;
        Identity identity;
        std::atomic<std::uint32_t> checkpointId { 0 };
    };

    struct Objects : ObjectService
    {
        explicit Objects (FakeInstrument& f) : fake (f) {}

        void GetDigest (const GetDigestRequest& request, rpcz::reply<GetDigestResponse> reply) override
        {
            GetDigestResponse digest;

            // An unknown object is reported in the result field of an otherwise empty digest; the
            // call itself still succeeds.
            if (! digestByPath (request.object_path(), digest))
                digest.set_result (RESULT_NO_OBJECT);

            reply.send (digest);
        }

        void GetMultipleDigests (const GetMultipleDigestsRequest& request, rpcz::reply<GetMultipleDigestsResponse> reply) override
        {
            ++fake.counts.objectMultipleDigests;
            GetMultipleDigestsResponse response;

            // Every path gets its entry, found or not, so the digests stay in the order of the
            // paths. An unknown path leaves a default digest in its place.
            for (const auto& path : request.object_path())
                digestByPath (path, *response.add_digest());

            reply.send (response);
        }

        // Takes any value and reports success without storing it or publishing a change; a test
        // that needs the notification sends it through publish.
        void SetValue (const SetValueRequest&, rpcz::reply<SetValueResponse> reply) override
        {
            ++fake.counts.setValue;
            reply.send (SetValueResponse());
        }

        FakeInstrument& fake;
    };

    struct Descriptors : ParameterDescriptorService
    {
        explicit Descriptors (FakeInstrument& f) : fake (f) {}

        void GetDigest (const GetParameterDescriptorDigestRequest& request, rpcz::reply<GetParameterDescriptorDigestResponse> reply) override
        {
            ++fake.counts.descriptorDigest;
            auto response = descriptorDigest (request.value_descriptor_id(), fake.script.knobMaximum.load());

            // Only the result changes; the descriptor stays filled in, so a client has to look at
            // the result to notice the failure. The request for several descriptors ignores this
            // switch.
            if (fake.script.failDescriptorDigest.load())
                response.set_result (RESULT_GENERIC_FAILURE);

            reply.send (response);
        }

        void GetMultipleDigests (const GetParameterDescriptorMultipleDigestsRequest& request,
                                 rpcz::reply<GetParameterDescriptorMultipleDigestsResponse> reply) override
        {
            ++fake.counts.descriptorMultipleDigests;
            GetParameterDescriptorMultipleDigestsResponse response;

            for (const auto id : request.value_descriptor_id())
                *response.add_digest() = descriptorDigest (id, fake.script.knobMaximum.load());

            reply.send (response);
        }

        // The value itself picks the behaviour: 5 gives "value 5" at once, 1000 gives "value 1000"
        // after the delay, and -1 gives an error without text. The call is counted before the
        // delay, so a test can tell that a slow request has arrived while it is still unanswered.
        void ConvertValueToText (const ConvertValueToTextRequest& request, rpcz::reply<ConvertValueToTextResponse> reply) override
        {
            ++fake.counts.valueToText;
            ConvertValueToTextResponse response;

            if (request.value().int_value() >= slowValue)
                std::this_thread::sleep_for (std::chrono::milliseconds (300));

            if (request.value().int_value() < 0)
                response.set_result (RESULT_WRONG_PARAMETER);
            else
                response.set_text ("value " + std::to_string (request.value().int_value()));

            reply.send (response);
        }

        void IsValidValue (const IsValidValueRequest& request, rpcz::reply<IsValidValueResponse> reply) override
        {
            ++fake.counts.isValidValue;
            IsValidValueResponse response;
            response.set_is_valid (request.value().int_value() % 2 == 0);
            reply.send (response);
        }

        void GetValidValues (const GetValidValuesRequest& request, rpcz::reply<GetValidValuesResponse> reply) override
        {
            ++fake.counts.validValues;
            GetValidValuesResponse response;

            // Descriptor 501 belongs to knob 1, so that knob gets an empty list with a successful
            // result, while other ids get 2 and 4.
            if (request.value_descriptor_id() != FakeInstrument::emptyValidValuesDescriptorId)
                for (const auto value : { 2, 4 })
                    response.add_valid_value()->set_int_value (value);

            reply.send (response);
        }

        void GetValueGroup (const GetValueGroupRequest& request, rpcz::reply<GetValueGroupResponse> reply) override
        {
            ++fake.counts.valueGroup;
            GetValueGroupResponse response;
            response.set_value_group (request.value().int_value() + 10);
            reply.send (response);
        }

        void GetModulationSourceObject (const GetModulationSourceObjectRequest& request,
                                        rpcz::reply<GetModulationSourceObjectResponse> reply) override
        {
            ++fake.counts.modulationSource;
            GetModulationSourceObjectResponse response;
            // Source 2 leads to object 102; every other source gets 0, which stands for no object.
            response.set_object_id (request.source_id() == 2 ? FakeInstrument::firstKnobId + 2 : 0);
            reply.send (response);
        }

        static constexpr std::int32_t slowValue = 1000;
        FakeInstrument& fake;
    };

    struct Sounds : SoundLibraryService
    {
        explicit Sounds (FakeInstrument& f) : fake (f) {}

        void GetAllSampleCollectionInfo (const GetAllSampleCollectionInfoRequest&, rpcz::reply<GetAllSampleCollectionInfoResponse> reply) override
        {
            GetAllSampleCollectionInfoResponse response;
            auto* broken = response.add_collection_info();
            broken->set_name ("Broken");
            // One byte short of a UUID. This entry comes first, so a client that gave up at it
            // would miss the good one behind it.
            broken->set_uuid (std::string (15, '\x01'));
            auto* strings = response.add_collection_info();
            strings->set_name ("Strings");
            // The UUID travels as its 16 raw bytes, not as its text.
            const auto bytes = Corvane::Uuid::parseOrNull (FakeInstrument::collectionUuidText).getBytes();
            strings->set_uuid (std::string (bytes.begin(), bytes.end()));
            strings->set_storage_size_bytes (4096);
            reply.send (response);
        }

        void GetRowIdsForUuids (const GetRowIdsForUuidsRequest& request, rpcz::reply<GetRowIdsForUuidsResponse> reply) override
        {
            GetRowIdsForUuidsResponse response;
            // Starting at 1 leaves one id out: three UUIDs get the rows 1 and 2, and a single UUID
            // gets none.
            for (int i = 1; i < request.uuid_size(); ++i)
                response.add_row_id (i);
            reply.send (response);
        }

        void ReadMultipleRecords (const ReadMultipleRecordsRequest& request, rpcz::reply<ReadMultipleRecordsResponse> reply) override
        {
            ReadMultipleRecordsResponse response;
            std::int64_t count = 0;
            // The ids come in pairs, a first id and the id after the last. The pairs 10, 13 and
            // 20, 22 ask for 3 + 2 = 5 records, and the loop below answers four. A last id without
            // a partner is not counted.
            for (int i = 0; i + 1 < request.row_id_size(); i += 2)
                count += request.row_id (i + 1) - request.row_id (i);
            // The records are numbered from 1, whatever ids were asked for.
            for (std::int64_t i = 1; i < count; ++i)
                response.add_record()->set_id (i);
            reply.send (response);
        }

        // Held unanswered for as long as the instrument lives, then given up with it.
        void ImportFolder (const ImportFolderRequest&, rpcz::reply<ImportFolderResponse> reply) override
        {
            const std::lock_guard<std::mutex> lock (unansweredMutex);
            unanswered.push_back (reply);
        }

        // Runs when the owner's members are destroyed, after its destructor has already taken down
        // the server, so no handler can add to the list any more.
        ~Sounds() override
        {
            for (auto& reply : unanswered)
                reply.abandon();
        }

        std::mutex unansweredMutex;
        std::vector<rpcz::reply<ImportFolderResponse>> unanswered;

        // A refusal that still carries a text, which the editor must not take.
        void GenerateReport (const GenerateReportRequest&, rpcz::reply<GenerateReportResponse> reply) override
        {
            GenerateReportResponse response;
            response.set_result (RESULT_GENERIC_FAILURE);
            response.set_generated_report ("refused");
            reply.send (response);
        }

        void DeleteSound (const DeleteSoundRequest& request, rpcz::reply<DeleteSoundResponse> reply) override
        {
            std::int64_t ids = 0;
            // Counts half-open pairs as reading records does: the pair 1, 5 is four ids and
            // passes, while 1, 6 is five and is refused.
            for (int i = 0; i + 1 < request.id_range_size(); i += 2)
                ids += request.id_range (i + 1) - request.id_range (i);
            DeleteSoundResponse response;
            if (ids > maxIdsPerDelete)
                response.set_result (ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
            else
            {
                const std::lock_guard<std::mutex> lock (fake.recordMutex);
                // Kept as received, one list per request, and only for accepted requests; a
                // refused one leaves no trace here.
                fake.deletedRanges.emplace_back (request.id_range().begin(), request.id_range().end());
            }
            reply.send (response);
        }

        FakeInstrument& fake;
    };

    Services (FakeInstrument& fake, Identity identity)
        : clients (fake, std::move (identity)), objects (fake), descriptors (fake), sounds (fake)
    {
    }

    Clients clients;
    Objects objects;
    Descriptors descriptors;
    Sounds sounds;
};

// The services are built while some of the owner's members, such as its mutexes, do not exist yet;
// their constructors may keep the reference but not use what is behind it.
FakeInstrument::FakeInstrument (Identity identity, int pingIntervalMs)
    : services (std::make_unique<Services> (*this, std::move (identity)))
{
    application = std::make_unique<rpcz::application>();
    server = std::make_unique<rpcz::server> (*application);
    server->register_service (&services->clients);
    server->register_service (&services->objects);
    server->register_service (&services->descriptors);
    server->register_service (&services->sounds);

    publisher = std::make_unique<zmq::socket_t> (Corvane::API::ZmqContext::get(), zmq::socket_type::pub);
    // Without a linger time, closing the socket drops unsent notifications instead of holding up
    // the shutdown.
    publisher->set (zmq::sockopt::linger, 0);

    // Looks for two neighbouring free ports, since another process may take one between the search
    // and the bind. The port is set only when both binds have succeeded; after 50 failed tries it
    // stays 0.
    for (int attempt = 0; attempt < 50 && port == 0; ++attempt)
    {
        const auto candidate = freeLoopbackPort();

        try
        {
            // The publisher binds first because it can be replaced cheaply: if the server's bind
            // then fails, the server has nothing to undo.
            publisher->bind ("tcp://127.0.0.1:" + std::to_string (candidate + 1));
            server->bind ("tcp://127.0.0.1:" + std::to_string (candidate));
            port = candidate;
        }
        catch (const std::exception&)
        {
            // A new socket gives up the port that the old one may already hold. If 5001 was bound
            // and 5000 turned out to be taken, the next try starts unbound.
            publisher = std::make_unique<zmq::socket_t> (Corvane::API::ZmqContext::get(), zmq::socket_type::pub);
            publisher->set (zmq::sockopt::linger, 0);
        }
    }

    // Started last, because the thread uses the publisher from its first step on.
    if (pingIntervalMs > 0)
        pinger = std::thread ([this, pingIntervalMs] { pingLoop (pingIntervalMs); });
}

// The order matters: the ping thread ends first, since it publishes, then the server stops, since
// its checkpoint handler publishes too, and the socket they share goes last.
FakeInstrument::~FakeInstrument()
{
    stopping.store (true);

    if (pinger.joinable())
        pinger.join();

    server.reset();
    application.reset();
    publisher.reset();
}

// May be called from the test, the ping thread and a handler at once. A ZeroMQ socket must not be
// used by several threads at the same time, so the send is locked; the message is turned into
// bytes before that.
void FakeInstrument::publish (const ServerPublishMessage& message)
{
    const auto bytes = message.SerializeAsString();
    const std::lock_guard<std::mutex> lock (publisherMutex);
    publisher->send (zmq::buffer (bytes), zmq::send_flags::none);
}

void FakeInstrument::pingLoop (int intervalMs)
{
    ServerPublishMessage ping;
    // Asking for the mutable field is enough to mark the ping as present; it has no content to
    // set.
    ping.mutable_server_ping();

    while (! stopping.load())
    {
        publish (ping);

        // Sleeps in steps of 10 ms so that the destructor does not wait out a long interval. The
        // interval is thereby rounded up to whole steps: 250 ms takes 25 of them, and 25 ms would
        // take 3.
        for (int waited = 0; waited < intervalMs && ! stopping.load(); waited += 10)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace CorvaneClientTest
