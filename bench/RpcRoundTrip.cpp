// The RPC layer's hot paths, measured in one run so that they can be compared:
//  - a blocking SetValue round trip through stub, broker and workers, over TCP loopback and inproc;
//  - the same four request frames echoed by bare ZeroMQ DEALER and ROUTER sockets over TCP loopback;
//  - asynchronous SetValue calls pipelined from one thread (the editor's knob movements).
// Each benchmark runs in several repetitions, interleaved at random with the others' so that a
// change in the machine's load falls on all of them alike; the end of the report gives the ratio
// of the medians of the blocking TCP round trip and the bare echo.
#include "API/Message/ObjectMessages.rpcz.h"

#include "rpcz/application.h"
#include "rpcz/closure.h"
#include "rpcz/rpc.h"
#include "rpcz/rpc_channel.h"
#include "rpcz/server.h"

#include <benchmark/benchmark.h>
#include <zmq.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using ZubiProtocolMessage::SetValueRequest;
using ZubiProtocolMessage::SetValueResponse;

int freeTcpPort()
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    socklen_t length = sizeof (address);
    ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
    ::close (fd);
    return ntohs (address.sin_port);
}

/** CPU time of the whole process (every thread of both sides), in microseconds. */
double processCpuMicroseconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) * 1e6 + static_cast<double> (now.tv_nsec) / 1e3;
}

/** Reports the process CPU time per iteration: less sensitive to a busy machine than wall time. */
struct CpuPerCall
{
    explicit CpuPerCall (benchmark::State& s) : state (s), start (processCpuMicroseconds()) {}
    ~CpuPerCall()
    {
        if (state.iterations() > 0)
            state.counters["cpu_us_per_call"] = (processCpuMicroseconds() - start) / static_cast<double> (state.iterations());
    }
    benchmark::State& state;
    double start;
};

SetValueRequest knobMovement()
{
    SetValueRequest request;
    request.mutable_object_path()->set_path ("|Performance|Track 1|Program|Layer 1|Filter 1|Cutoff");
    request.mutable_value()->set_float_value (0.4375f);
    return request;
}

class AcceptingObjectService : public ZubiProtocolMessage::ObjectService
{
public:
    void SetValue (const SetValueRequest&, rpcz::reply<SetValueResponse> response) override
    {
        response.send (SetValueResponse::default_instance());
    }
};

/** An object server and a client connected to it, each with its own application as in the
    system (inproc: one shared context). */
struct Peers
{
    explicit Peers (bool tcp)
    {
        rpcz::application::options options;
        if (! tcp)
        {
            context = std::make_unique<zmq::context_t> (1);
            options.zeromq_context = context.get();
        }
        endpoint = tcp ? "tcp://127.0.0.1:" + std::to_string (freeTcpPort()) : std::string ("inproc://bench-object-server");
        serverApplication = std::make_unique<rpcz::application> (options);
        server = std::make_unique<rpcz::server> (*serverApplication);
        server->register_service (&service);
        server->bind (endpoint);
        clientApplication = std::make_unique<rpcz::application> (options);
        stub = std::make_unique<ZubiProtocolMessage::ObjectService_Stub> (clientApplication->create_rpc_channel (endpoint), true);
    }

    ~Peers()
    {
        stub.reset();
        clientApplication.reset();
        server.reset();
        serverApplication.reset();
    }

    std::unique_ptr<zmq::context_t> context;
    std::string endpoint;
    AcceptingObjectService service;
    std::unique_ptr<rpcz::application> serverApplication;
    std::unique_ptr<rpcz::server> server;
    std::unique_ptr<rpcz::application> clientApplication;
    std::unique_ptr<ZubiProtocolMessage::ObjectService_Stub> stub;
};

void BM_RpcBlockingRoundTrip (benchmark::State& state)
{
    Peers peers (state.range (0) == 1);
    const SetValueRequest request = knobMovement();
    SetValueResponse response;
    CpuPerCall cpu (state);
    for (auto _ : state)
        peers.stub->SetValue (request, &response, 5000);
    state.SetLabel (state.range (0) == 1 ? "tcp" : "inproc");
}
BENCHMARK (BM_RpcBlockingRoundTrip)->Arg (1)->Arg (0)->UseRealTime()->MinTime (0.5)->Repetitions (9);

void BM_ZmqEchoRoundTrip (benchmark::State& state)
{
    const std::string endpoint = "tcp://127.0.0.1:" + std::to_string (freeTcpPort());
    zmq::context_t serverContext (1);
    zmq::socket_t router (serverContext, zmq::socket_type::router);
    router.set (zmq::sockopt::linger, 0);
    router.bind (endpoint);
    std::thread echo ([&router]
    {
        try
        {
            for (;;)
            {
                std::vector<zmq::message_t> frames;
                do
                {
                    frames.emplace_back();
                    (void) router.recv (frames.back());
                } while (frames.back().more());
                for (std::size_t i = 0; i < frames.size(); ++i)
                    router.send (frames[i], i + 1 < frames.size() ? zmq::send_flags::sndmore : zmq::send_flags::none);
            }
        }
        catch (const zmq::error_t&)
        {
        }
    });

    zmq::context_t clientContext (1);
    zmq::socket_t dealer (clientContext, zmq::socket_type::dealer);
    dealer.set (zmq::sockopt::linger, 0);
    dealer.connect (endpoint);
    // The frames an RPC request carries: delimiter, event id, header, payload.
    rpcz::rpc_request_header header;
    header.set_service ("ObjectService");
    header.set_method ("SetValue");
    const std::string headerBytes = header.SerializeAsString();
    const std::string payloadBytes = knobMovement().SerializeAsString();
    std::uint64_t eventId = 1;
    {
    CpuPerCall cpu (state);
    for (auto _ : state)
    {
        ++eventId;
        dealer.send (zmq::message_t(), zmq::send_flags::sndmore);
        dealer.send (zmq::message_t (&eventId, sizeof (eventId)), zmq::send_flags::sndmore);
        dealer.send (zmq::message_t (headerBytes.data(), headerBytes.size()), zmq::send_flags::sndmore);
        dealer.send (zmq::message_t (payloadBytes.data(), payloadBytes.size()), zmq::send_flags::none);
        zmq::message_t frame;
        do
            (void) dealer.recv (frame);
        while (frame.more());
    }
    }
    state.SetLabel ("tcp");
    dealer.close();
    serverContext.shutdown();
    echo.join();
    router.close();
}
BENCHMARK (BM_ZmqEchoRoundTrip)->UseRealTime()->MinTime (0.5)->Repetitions (9);

void BM_RpcAsyncPipelined (benchmark::State& state)
{
    Peers peers (true);
    const SetValueRequest request = knobMovement();
    const std::int64_t window = state.range (0);
    std::atomic<std::int64_t> completed { 0 };
    std::atomic<std::int64_t> failed { 0 };
    std::int64_t sent = 0;
    CpuPerCall cpu (state);
    for (auto _ : state)
    {
        while (sent - completed.load (std::memory_order_acquire) >= window)
            std::this_thread::yield();
        // Fire and forget, as a knob movement is sent: no response message, the ordinary
        // deadline, and a one-shot closure that frees the call.
        auto* call = new rpcz::rpc;
        call->set_deadline_ms (1000);
        peers.stub->SetValue (request, nullptr, call, rpcz::new_callback ([call, &completed, &failed] {
            if (! call->ok())
                failed.fetch_add (1, std::memory_order_relaxed);
            delete call;
            completed.fetch_add (1, std::memory_order_release);
        }));
        ++sent;
    }
    while (completed.load() < sent)
        std::this_thread::yield();
    state.SetItemsProcessed (sent);
    state.counters["failed"] = static_cast<double> (failed.load());
    state.SetLabel ("tcp, window " + std::to_string (window));
}
BENCHMARK (BM_RpcAsyncPipelined)->Arg (256)->Arg (4096)->UseRealTime()->MinTime (0.5)->Repetitions (9);

/** The console report, followed by the ratio of the medians of the blocking TCP round trip and
    the bare echo. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto blocking = medians.find ("BM_RpcBlockingRoundTrip/1");
        const auto bare = medians.find ("BM_ZmqEchoRoundTrip/");
        if (blocking != medians.end() && bare != medians.end() && bare->second > 0)
            std::printf ("Blocking TCP round trip / bare echo (medians): %.0f / %.0f ns = %.2f\n", blocking->second,
                         bare->second, blocking->second / bare->second);
    }

private:
    std::map<std::string, double> medians;
};
} // namespace

int main (int argc, char** argv)
{
    // Flags given on the command line come after these and win.
    std::vector<char*> args (argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    args.insert (args.begin() + 1, { interleave, aggregates });
    int count = static_cast<int> (args.size());
    benchmark::Initialize (&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
