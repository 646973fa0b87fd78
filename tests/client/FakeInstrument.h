#pragma once

// A scripted object server for what the real one cannot be made to do: refuse a client, report
// another interface, or count the calls it receives. It answers the client service, digests of
// a few objects and descriptors, SetValue and value texts, and publishes pings and notifications.

#include "API/Message/ClientMessages.pb.h"
#include "API/Message/ServerMessages.pb.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

namespace rpcz
{
class application;
class server;
} // namespace rpcz

namespace zmq
{
class socket_t;
}

namespace CorvaneClientTest
{
class FakeInstrument
{
public:
    /** What the fake answers to identification and admission. */
    struct Identity
    {
        std::string apiName = "Corvane Development";
        std::int32_t apiVersion = 1;
        std::string productName = "Fake";
        std::int32_t clientId = 7;
        std::string rejectionReason;
    };

    /** Counts of the calls received. */
    struct Counts
    {
        std::atomic<int> setValue { 0 };
        std::atomic<int> add { 0 };
        std::atomic<int> remove { 0 };
        std::atomic<int> descriptorDigest { 0 };
        std::atomic<int> descriptorMultipleDigests { 0 };
        std::atomic<int> valueToText { 0 };
        std::atomic<int> objectMultipleDigests { 0 };
        std::atomic<int> isValidValue { 0 };
        std::atomic<int> validValues { 0 };
        std::atomic<int> valueGroup { 0 };
        std::atomic<int> modulationSource { 0 };
    };

    /** What the descriptor service answers, changeable while it runs. */
    struct Script
    {
        /** `GetDigest` answers RESULT_GENERIC_FAILURE. */
        std::atomic<bool> failDescriptorDigest { false };
        /** The upper bound of the knob descriptors' digests. */
        std::atomic<std::int32_t> knobMaximum { 127 };
        /** What `Add` answers in `synth_is_unavailable`. */
        std::atomic<bool> synthUnavailable { false };
    };

    /** Listens on a free loopback port pair and pings every `pingIntervalMs` (0: never). */
    explicit FakeInstrument (Identity identity, int pingIntervalMs = 250);
    ~FakeInstrument();

    /** The request port; notifications come from the next one. */
    std::int32_t getPort() const noexcept { return port; }
    /** Publishes one notification. */
    void publish (const ZubiProtocolMessage::ServerPublishMessage& message);

    /** The id ranges of every DeleteSound received, in order. */
    std::vector<std::vector<std::int64_t>> getDeletedRanges()
    {
        const std::lock_guard<std::mutex> lock (recordMutex);
        return deletedRanges;
    }

    /** The last SetDateTime received. */
    ZubiProtocolMessage::SetDateTimeRequest getLastDateTime()
    {
        const std::lock_guard<std::mutex> lock (recordMutex);
        return lastDateTime;
    }

    /** Objects "|Knob 0" .. "|Knob 9" (ids 100..109, int values, each with its own descriptor
        id 500..509, range 0..127) and "|Mode" (id 200, string list "Off", "On" from 1, descriptor
        600, with the knobs 0 to 2 as its children).

        The descriptor service also answers: `ConvertValueToText` "value N", failing for a
        negative N and answering after 300 ms from 1000 on; `IsValidValue` true for even values; `GetValidValues` 2 and 4, nothing for
        `emptyValidValuesDescriptorId`; `GetValueGroup` the value plus 10; and
        `GetModulationSourceObject` no object for source 1, the knob 2 for source 2.

        The sound-library service answers `GetAllSampleCollectionInfo` with a collection whose
        UUID has 15 bytes and one (`collectionUuidText`, "Strings") with 16; `GetRowIdsForUuids`
        with one row id fewer than UUIDs asked; `ReadMultipleRecords` with one record fewer than
        ids asked; `DeleteSound` with RESULT_OK, keeping the ranges, up to `maxIdsPerDelete` ids
        (more with RESULT_WRONG_PARAMETER, as the instrument refuses too many rows); `ImportFolder`
        never. */
    static constexpr const char* collectionUuidText = "01234567-89ab-cdef-0123-456789abcdef";
    static constexpr std::int64_t firstKnobId = 100;
    static constexpr std::int64_t modeId = 200;
    static constexpr std::int64_t emptyValidValuesDescriptorId = 501;
    static constexpr std::int64_t maxIdsPerDelete = 4;

    Counts counts;
    Script script;

private:
    struct Services;

    void pingLoop (int intervalMs);

    std::unique_ptr<Services> services;
    std::unique_ptr<rpcz::application> application;
    std::unique_ptr<rpcz::server> server;
    std::unique_ptr<zmq::socket_t> publisher;
    std::mutex publisherMutex;
    std::mutex recordMutex;
    ZubiProtocolMessage::SetDateTimeRequest lastDateTime;
    std::vector<std::vector<std::int64_t>> deletedRanges;
    std::int32_t port = 0;
    std::atomic<bool> stopping { false };
    std::thread pinger;
};
} // namespace CorvaneClientTest
