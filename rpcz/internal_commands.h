#pragma once

#include "rpcz/connection_manager.h"

#include <cstdint>

// The command protocol between application threads, the broker and the workers of one
// connection manager. Every message on the frontend socket is [sender identity] [empty]
// [1-byte command] [the command's frames]; the broker addresses a worker with
// [worker identity] [empty] [command] [frames].
namespace rpcz::internal
{
// Application threads to the broker.
constexpr char kRequest = 1;    ///< connection index, request record, request header, payload
constexpr char kConnect = 2;    ///< endpoint; answered with [empty] [index] or [empty] [error]
constexpr char kBind = 3;       ///< endpoint, server function; answered with [empty] [empty] or [empty] [error]
constexpr char kReply = 4;      ///< socket index, peer identity, empty, event id, header, payload
constexpr char kDisconnect = 5; ///< connection index; closes that connection socket, no answer
constexpr char kQuit = 15;      ///< sent by the thread that destroys the manager

// Both directions.
constexpr char kRunClosure = 17; ///< owned closure frame

// Broker to workers.
constexpr char kServerRequest = 18;  ///< server function, socket index, then the request as received
constexpr char kClientResponse = 19; ///< response handler, completion code, response frames
constexpr char kWorkerQuit = 31;

// Workers to the broker.
constexpr char kReady = 33;
constexpr char kWorkerDone = 34;
constexpr char kWorkerIdle = 35;

/** The record that travels with each request from the calling thread to the broker. */
struct remote_response_wrapper
{
    std::int64_t deadline_ms = -1; ///< -1: no deadline
    std::int64_t start_ms = 0;     ///< clock::now_ms() when the calling thread handed the request over
    response_handler handler;
};

/** A closure travelling in a frame: it belongs to the frame until a worker takes it, so a closure
    whose frame is dropped at shutdown is deleted instead of leaked. */
struct closure_frame
{
    closure* owned = nullptr;

    closure_frame() = default;
    explicit closure_frame (closure* c) noexcept : owned (c) {}
    closure_frame (closure_frame&& other) noexcept : owned (other.owned) { other.owned = nullptr; }
    closure_frame& operator= (closure_frame&&) = delete;
    ~closure_frame();
};
} // namespace rpcz::internal
