// A DNS-SD library for tests: the six entry points over real socket pairs, whose replies the test
// scripts. Each reference owns a socket pair; a queued reply writes one byte to it, so the
// program's result-processing thread sees waiting bytes and calls DNSServiceProcessResult, which
// reads the byte and delivers the reply. Built once as it is and once without DNSServiceRegister.

#include "ScriptedDnsSdControl.h"

#include "API/DNSSD/DnsSdApi.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#define SCRIPTED_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
struct Reply
{
    DNSServiceFlags flags = 0;
    std::uint32_t interfaceIndex = 0;
    DNSServiceErrorType errorCode = 0;
    std::string name;
    std::string type;
    std::string domain;
    std::string host;
    std::uint16_t networkPort = 0;
    std::vector<unsigned char> txt;
};

struct Answer
{
    int errorCode = 0;
    std::string host;
    std::uint16_t networkPort = 0;
    std::vector<unsigned char> txt;
};

struct Record
{
    ScriptedCall call {};
    DNSServiceRef reference = nullptr; // null once deallocated
};
} // namespace

struct _DNSServiceRef_t
{
    int kind = 0;
    int index = 0;
    int sockets[2] = { -1, -1 }; // [0] is handed to the program, [1] is written by the script
    DNSServiceBrowseReply browseReply = nullptr;
    DNSServiceResolveReply resolveReply = nullptr;
    DNSServiceRegisterReply registerReply = nullptr;
    void* context = nullptr;
    std::string fullName;
    std::deque<Reply> pending;
};

namespace
{
std::mutex mutex;
std::condition_variable holdCondition;
std::vector<Record> records[3];
std::map<std::string, Answer> resolveAnswers;
bool holding = false;
bool held = false;
bool letThrough = false;

void copyText (char (&target)[256], const char* text)
{
    std::strncpy (target, text != nullptr ? text : "", sizeof (target) - 1);
}

DNSServiceRef newReference (int kind, DNSServiceFlags flags, std::uint32_t interfaceIndex, const char* name,
                            const char* type, const char* domain)
{
    auto* reference = new _DNSServiceRef_t();
    ::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, reference->sockets);
    reference->kind = kind;

    Record record;
    record.call.flags = flags;
    record.call.interfaceIndex = interfaceIndex;
    copyText (record.call.name, name);
    copyText (record.call.type, type);
    copyText (record.call.domain, domain);
    record.reference = reference;

    reference->index = static_cast<int> (records[kind].size());
    records[kind].push_back (record);
    return reference;
}

// Called with the mutex held.
int queue (int kind, int index, Reply reply)
{
    if (index < 0 || index >= static_cast<int> (records[kind].size()) || records[kind][index].reference == nullptr)
        return -1;

    auto* reference = records[kind][index].reference;
    reference->pending.push_back (std::move (reply));
    const char byte = 1;
    return ::write (reference->sockets[1], &byte, 1) == 1 ? 0 : -1;
}

void waitWhileHolding (std::unique_lock<std::mutex>& lock)
{
    if (! holding)
        return;
    held = true;
    holdCondition.notify_all();
    holdCondition.wait (lock, [] { return letThrough; });
    held = false;
    letThrough = false;
}
} // namespace

SCRIPTED_EXPORT int DNSServiceRefSockFD (DNSServiceRef sdRef)
{
    return sdRef != nullptr ? sdRef->sockets[0] : -1;
}

SCRIPTED_EXPORT DNSServiceErrorType DNSServiceProcessResult (DNSServiceRef sdRef)
{
    char byte = 0;
    if (sdRef == nullptr || ::read (sdRef->sockets[0], &byte, 1) != 1)
        return Bonjour::unknownError;

    std::unique_lock lock (mutex);
    if (sdRef->pending.empty())
        return Bonjour::noError;
    const Reply reply = sdRef->pending.front();
    sdRef->pending.pop_front();
    waitWhileHolding (lock);
    lock.unlock();

    switch (sdRef->kind)
    {
        case scriptedBrowseCall:
            sdRef->browseReply (sdRef, reply.flags, reply.interfaceIndex, reply.errorCode, reply.name.c_str(), reply.type.c_str(),
                                reply.domain.c_str(), sdRef->context);
            break;
        case scriptedResolveCall:
            sdRef->resolveReply (sdRef, reply.flags, reply.interfaceIndex, reply.errorCode, sdRef->fullName.c_str(),
                                 reply.host.c_str(), reply.networkPort, static_cast<std::uint16_t> (reply.txt.size()),
                                 reply.txt.empty() ? nullptr : reply.txt.data(), sdRef->context);
            break;
        default:
            sdRef->registerReply (sdRef, reply.flags, reply.errorCode, reply.name.c_str(), reply.type.c_str(),
                                  reply.domain.c_str(), sdRef->context);
            break;
    }
    return Bonjour::noError;
}

SCRIPTED_EXPORT void DNSServiceRefDeallocate (DNSServiceRef sdRef)
{
    if (sdRef == nullptr)
        return;

    {
        const std::lock_guard lock (mutex);
        auto& record = records[sdRef->kind];
        if (sdRef->index < static_cast<int> (record.size()) && record[sdRef->index].reference == sdRef)
        {
            record[sdRef->index].reference = nullptr;
            record[sdRef->index].call.deallocated = 1;
        }
    }
    ::close (sdRef->sockets[0]);
    ::close (sdRef->sockets[1]);
    delete sdRef;
}

SCRIPTED_EXPORT DNSServiceErrorType DNSServiceBrowse (DNSServiceRef* sdRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                                                      const char* regtype, const char* domain, DNSServiceBrowseReply callBack,
                                                      void* context)
{
    const std::lock_guard lock (mutex);
    auto* reference = newReference (scriptedBrowseCall, flags, interfaceIndex, "", regtype, domain);
    reference->browseReply = callBack;
    reference->context = context;
    *sdRef = reference;
    return Bonjour::noError;
}

SCRIPTED_EXPORT DNSServiceErrorType DNSServiceResolve (DNSServiceRef* sdRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                                                       const char* name, const char* regtype, const char* domain,
                                                       DNSServiceResolveReply callBack, void* context)
{
    const std::lock_guard lock (mutex);
    auto* reference = newReference (scriptedResolveCall, flags, interfaceIndex, name, regtype, domain);
    reference->resolveReply = callBack;
    reference->context = context;
    reference->fullName = std::string (name) + "." + regtype + "." + domain;
    *sdRef = reference;

    if (const auto answer = resolveAnswers.find (name); answer != resolveAnswers.end())
    {
        Reply reply;
        reply.errorCode = answer->second.errorCode;
        reply.host = answer->second.host;
        reply.networkPort = answer->second.networkPort;
        reply.txt = answer->second.txt;
        queue (scriptedResolveCall, reference->index, std::move (reply));
    }
    return Bonjour::noError;
}

#ifndef SCRIPTED_WITHOUT_REGISTER
SCRIPTED_EXPORT DNSServiceErrorType DNSServiceRegister (DNSServiceRef* sdRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                                                        const char* name, const char* regtype, const char* domain,
                                                        const char* host, uint16_t port, uint16_t txtLen, const void* txtRecord,
                                                        DNSServiceRegisterReply callBack, void* context)
{
    const std::lock_guard lock (mutex);
    auto* reference = newReference (scriptedRegisterCall, flags, interfaceIndex, name, regtype, domain);
    auto& call = records[scriptedRegisterCall].back().call;
    call.hostIsNull = host == nullptr;
    call.networkPort = port;
    call.txtLength = txtLen;
    call.txtIsNull = txtRecord == nullptr;
    reference->registerReply = callBack;
    reference->context = context;
    *sdRef = reference;
    return Bonjour::noError;
}
#endif

//==============================================================================
SCRIPTED_EXPORT void scriptedReset()
{
    const std::lock_guard lock (mutex);
    for (auto& record : records)
        record.clear();
    resolveAnswers.clear();
    holding = false;
    letThrough = true;
    holdCondition.notify_all();
}

SCRIPTED_EXPORT int scriptedCallCount (int kind)
{
    const std::lock_guard lock (mutex);
    return static_cast<int> (records[kind].size());
}

SCRIPTED_EXPORT int scriptedGetCall (int kind, int index, ScriptedCall* call)
{
    const std::lock_guard lock (mutex);
    if (index < 0 || index >= static_cast<int> (records[kind].size()))
        return -1;
    *call = records[kind][index].call;
    return 0;
}

SCRIPTED_EXPORT int scriptedBrowseReply (int index, unsigned flags, unsigned interfaceIndex, int errorCode, const char* name,
                                         const char* type, const char* domain)
{
    Reply reply;
    reply.flags = flags;
    reply.interfaceIndex = interfaceIndex;
    reply.errorCode = errorCode;
    reply.name = name;
    reply.type = type;
    reply.domain = domain;
    const std::lock_guard lock (mutex);
    return queue (scriptedBrowseCall, index, std::move (reply));
}

SCRIPTED_EXPORT int scriptedResolveReply (int index, unsigned interfaceIndex, int errorCode, const char* host,
                                          unsigned short networkPort, unsigned short txtLength, const unsigned char* txt)
{
    Reply reply;
    reply.interfaceIndex = interfaceIndex;
    reply.errorCode = errorCode;
    reply.host = host;
    reply.networkPort = networkPort;
    reply.txt.assign (txt, txt + txtLength);
    const std::lock_guard lock (mutex);
    return queue (scriptedResolveCall, index, std::move (reply));
}

SCRIPTED_EXPORT int scriptedRegisterReply (int index, int errorCode)
{
    Reply reply;
    reply.errorCode = errorCode;
    const std::lock_guard lock (mutex);
    if (index >= 0 && index < static_cast<int> (records[scriptedRegisterCall].size()))
    {
        const auto& call = records[scriptedRegisterCall][index].call;
        reply.name = call.name;
        reply.type = call.type;
        reply.domain = call.domain;
    }
    return queue (scriptedRegisterCall, index, std::move (reply));
}

SCRIPTED_EXPORT void scriptedSetResolveAnswer (const char* name, int errorCode, const char* host, unsigned short networkPort,
                                               unsigned short txtLength, const unsigned char* txt)
{
    Answer answer;
    answer.errorCode = errorCode;
    answer.host = host;
    answer.networkPort = networkPort;
    answer.txt.assign (txt, txt + txtLength);
    const std::lock_guard lock (mutex);
    resolveAnswers[name] = std::move (answer);
}

SCRIPTED_EXPORT void scriptedHoldReplies (int hold)
{
    const std::lock_guard lock (mutex);
    holding = hold != 0;
    letThrough = false;
}

SCRIPTED_EXPORT int scriptedWaitUntilHeld (int timeoutMs)
{
    std::unique_lock lock (mutex);
    return holdCondition.wait_for (lock, std::chrono::milliseconds (timeoutMs), [] { return held; }) ? 0 : -1;
}

SCRIPTED_EXPORT void scriptedLetThrough()
{
    const std::lock_guard lock (mutex);
    holding = false;
    letThrough = true;
    holdCondition.notify_all();
}

SCRIPTED_EXPORT int scriptedLiveReferences()
{
    const std::lock_guard lock (mutex);
    int live = 0;
    for (const auto& kind : records)
        for (const auto& record : kind)
            live += record.reference != nullptr ? 1 : 0;
    return live;
}
