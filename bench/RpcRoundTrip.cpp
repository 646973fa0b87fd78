// The RPC layer's hot paths, measured in one run so that they can be compared:
//  - a blocking SetValue round trip through stub, broker and workers, over TCP loopback and inproc;
//  - the same four request frames echoed by bare ZeroMQ DEALER and ROUTER sockets over TCP loopback;
//  - both of these in alternating blocks within one benchmark, whose counters give the ratio of
//    their median round trips and their CPU time per call;
//  - asynchronous SetValue calls pipelined from one thread (the editor's knob movements), whose
//    counter calls_per_s gives the rate.
// Each benchmark runs in several repetitions, interleaved at random with the others' so that a
// change in the machine's load falls on all of them alike; the end of the report gives the ratio
// of the medians of the blocking TCP round trip and the bare echo. Each benchmark checks that it
// measured what it says (every call answered OK and seen by the service with the bytes sent, the
// echo returning the frames and bytes it was sent) and stops with an error otherwise.
#include "API/Message/ObjectMessages.rpcz.h"

#include "rpcz/application.h"
#include "rpcz/closure.h"
#include "rpcz/rpc.h"
#include "rpcz/rpc_channel.h"
#include "rpcz/rpc_error.h"
#include "rpcz/server.h"

#include <benchmark/benchmark.h>
#include <zmq.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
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

/** Answers every SetValue at once, counting the calls and those whose request arrived with other
    contents than were sent. */
class AcceptingObjectService : public ZubiProtocolMessage::ObjectService
{
public:
    void SetValue (const SetValueRequest& request, rpcz::reply<SetValueResponse> response) override
    {
        if (request.value().float_value() != sent.value().float_value()
            || request.object_path().path().size() != sent.object_path().path().size())
            different.fetch_add (1, std::memory_order_relaxed);
        calls.fetch_add (1, std::memory_order_relaxed);
        response.send (SetValueResponse::default_instance());
    }

    const SetValueRequest sent = knobMovement();
    std::atomic<std::int64_t> calls { 0 };
    std::atomic<std::int64_t> different { 0 };
};

/** Stops the benchmark with an error unless the service saw exactly `calls` requests, each as
    sent. */
bool serviceSawEveryCall (benchmark::State& state, const AcceptingObjectService& service, std::int64_t calls)
{
    if (service.calls.load() != calls || service.different.load() != 0)
    {
        state.SkipWithError (("the service saw " + std::to_string (service.calls.load()) + " of "
                              + std::to_string (calls) + " calls, " + std::to_string (service.different.load())
                              + " of them with other contents")
                                 .c_str());
        return false;
    }
    return true;
}

/** The frames of an RPC request after the delimiter and event id: header and payload, serialized
    as the stub serializes them. */
struct RequestFrames
{
    RequestFrames()
    {
        rpcz::rpc_request_header header;
        header.set_service ("ObjectService");
        header.set_method ("SetValue");
        headerBytes = header.SerializeAsString();
        payloadBytes = knobMovement().SerializeAsString();
    }
    std::string headerBytes;
    std::string payloadBytes;
};

/** A bare ROUTER socket on its own thread that sends every message it receives straight back, and a
    DEALER connected to it, each with a context of its own as the RPC peers have. */
class BareEcho
{
public:
    BareEcho() : endpoint ("tcp://127.0.0.1:" + std::to_string (freeTcpPort()))
    {
        router.set (zmq::sockopt::linger, 0);
        router.bind (endpoint);
        echo = std::thread ([this] { run(); });
        dealer.set (zmq::sockopt::linger, 0);
        dealer.connect (endpoint);
    }

    ~BareEcho()
    {
        dealer.close();
        serverContext.shutdown();
        echo.join();
        router.close();
    }

    /** One round trip of the four request frames; answers false unless the same four frames of the
        same sizes came back. */
    bool roundTrip (const RequestFrames& request)
    {
        ++eventId;
        dealer.send (zmq::message_t(), zmq::send_flags::sndmore);
        dealer.send (zmq::message_t (&eventId, sizeof (eventId)), zmq::send_flags::sndmore);
        dealer.send (zmq::message_t (request.headerBytes.data(), request.headerBytes.size()), zmq::send_flags::sndmore);
        dealer.send (zmq::message_t (request.payloadBytes.data(), request.payloadBytes.size()), zmq::send_flags::none);
        const std::size_t sizes[] = { 0, sizeof (eventId), request.headerBytes.size(), request.payloadBytes.size() };
        zmq::message_t frame;
        std::size_t count = 0;
        bool same = true;
        do
        {
            (void) dealer.recv (frame);
            same = same && count < 4 && frame.size() == sizes[count];
            ++count;
        } while (frame.more());
        return same && count == 4;
    }

private:
    void run()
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
    }

    const std::string endpoint;
    zmq::context_t serverContext { 1 };
    zmq::socket_t router { serverContext, zmq::socket_type::router };
    std::thread echo;
    zmq::context_t clientContext { 1 };
    zmq::socket_t dealer { clientContext, zmq::socket_type::dealer };
    std::uint64_t eventId = 1;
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
    {
        CpuPerCall cpu (state);
        try
        {
            for (auto _ : state)
                peers.stub->SetValue (request, &response, 5000);
        }
        catch (const rpcz::rpc_error& e)
        {
            state.SkipWithError ((std::string ("a call failed: ") + e.what()).c_str());
            return;
        }
    }
    if (! serviceSawEveryCall (state, peers.service, state.iterations()))
        return;
    state.SetLabel (state.range (0) == 1 ? "tcp" : "inproc");
}
BENCHMARK (BM_RpcBlockingRoundTrip)->Arg (1)->Arg (0)->UseRealTime()->MinTime (0.5)->Repetitions (9);

void BM_ZmqEchoRoundTrip (benchmark::State& state)
{
    BareEcho echo;
    const RequestFrames request;
    std::int64_t wrong = 0;
    {
        CpuPerCall cpu (state);
        for (auto _ : state)
            if (! echo.roundTrip (request))
                ++wrong;
    }
    if (wrong != 0)
    {
        state.SkipWithError ((std::to_string (wrong) + " echoes came back with other frames than were sent").c_str());
        return;
    }
    state.SetLabel ("tcp");
}
BENCHMARK (BM_ZmqEchoRoundTrip)->UseRealTime()->MinTime (0.5)->Repetitions (9);

double median (std::vector<double>& values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t> (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

/** The blocking TCP round trip and the bare echo of the same frames in one benchmark: each
    iteration is a block of calls of each in turn, so that both see the same load. Counters: the
    median round trip of each (µs), their ratio, and the process's CPU time per call of each. */
void BM_RpcToEchoRatio (benchmark::State& state)
{
    constexpr int block = 16;
    Peers peers (true);
    BareEcho echo;
    const SetValueRequest request = knobMovement();
    const RequestFrames frames;
    SetValueResponse response;
    std::vector<double> microseconds[2];
    double cpu[2] = { 0, 0 };
    std::int64_t wrongEchoes = 0;
    const auto since = [] (std::chrono::steady_clock::time_point start)
    { return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count(); };
    try
    {
        for (auto _ : state)
        {
            double cpuStart = processCpuMicroseconds();
            for (int i = 0; i < block; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                peers.stub->SetValue (request, &response, 5000);
                microseconds[0].push_back (since (start));
            }
            double cpuNow = processCpuMicroseconds();
            cpu[0] += cpuNow - cpuStart;
            cpuStart = cpuNow;
            for (int i = 0; i < block; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                if (! echo.roundTrip (frames))
                    ++wrongEchoes;
                microseconds[1].push_back (since (start));
            }
            cpu[1] += processCpuMicroseconds() - cpuStart;
        }
    }
    catch (const rpcz::rpc_error& e)
    {
        state.SkipWithError ((std::string ("a call failed: ") + e.what()).c_str());
        return;
    }
    if (wrongEchoes != 0)
    {
        state.SkipWithError ((std::to_string (wrongEchoes) + " echoes came back with other frames than were sent").c_str());
        return;
    }
    const auto calls = static_cast<double> (microseconds[0].size());
    if (! serviceSawEveryCall (state, peers.service, static_cast<std::int64_t> (calls)))
        return;
    const double rpc = median (microseconds[0]);
    const double bare = median (microseconds[1]);
    state.counters["rpc_us"] = rpc;
    state.counters["echo_us"] = bare;
    state.counters["ratio"] = bare > 0 ? rpc / bare : 0;
    state.counters["rpc_cpu_us"] = cpu[0] / calls;
    state.counters["echo_cpu_us"] = cpu[1] / calls;
    state.SetLabel ("tcp, blocks of " + std::to_string (block));
}
BENCHMARK (BM_RpcToEchoRatio)->UseRealTime()->MinTime (1.0)->Repetitions (9);

/** The calls in flight of a pipelined sender: it sleeps while its window is full, until half of
    the window has been answered. */
struct CallWindow
{
    explicit CallWindow (std::int64_t size) : size (size) {}

    /** Before sending call number `sent` (counted from 0). */
    void waitForRoom (std::int64_t sent)
    {
        if (sent - completed.load() < size)
            return;
        std::unique_lock<std::mutex> lock (mutex);
        resumeAt.store (sent - size / 2);
        waiting.store (true);
        answered.wait (lock, [&] { return completed.load() >= resumeAt.load(); });
        waiting.store (false);
    }

    /** From the completion of a call, on a worker. */
    void complete()
    {
        const std::int64_t done = completed.fetch_add (1) + 1;
        if (waiting.load() && done >= resumeAt.load())
        {
            std::lock_guard<std::mutex> lock (mutex);
            answered.notify_one();
        }
    }

    void waitForAll (std::int64_t sent)
    {
        std::unique_lock<std::mutex> lock (mutex);
        resumeAt.store (sent);
        waiting.store (true);
        answered.wait (lock, [&] { return completed.load() >= sent; });
        waiting.store (false);
    }

    const std::int64_t size;
    std::atomic<std::int64_t> completed { 0 };
    std::atomic<std::int64_t> resumeAt { 0 };
    std::atomic<bool> waiting { false };
    std::mutex mutex;
    std::condition_variable answered;
};

void BM_RpcAsyncPipelined (benchmark::State& state)
{
    Peers peers (true);
    const SetValueRequest request = knobMovement();
    CallWindow window (state.range (0));
    std::atomic<std::int64_t> failed { 0 };
    std::int64_t sent = 0;
    {
        CpuPerCall cpu (state);
        for (auto _ : state)
        {
            window.waitForRoom (sent);
            // Fire and forget, as a knob movement is sent: no response message, the ordinary
            // deadline, and a one-shot closure that frees the call.
            auto* call = new rpcz::rpc;
            call->set_deadline_ms (1000);
            peers.stub->SetValue (request, nullptr, call, rpcz::new_callback ([call, &window, &failed] {
                if (! call->ok())
                    failed.fetch_add (1, std::memory_order_relaxed);
                delete call;
                window.complete();
            }));
            ++sent;
        }
        window.waitForAll (sent);
    }
    if (failed.load() != 0)
    {
        state.SkipWithError ((std::to_string (failed.load()) + " of " + std::to_string (sent) + " calls failed").c_str());
        return;
    }
    if (! serviceSawEveryCall (state, peers.service, sent))
        return;
    state.SetItemsProcessed (sent);
    state.counters["calls_per_s"] = benchmark::Counter (static_cast<double> (sent), benchmark::Counter::kIsRate);
    state.SetLabel ("tcp, window " + std::to_string (window.size));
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
