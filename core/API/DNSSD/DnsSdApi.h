#pragma once

// The part of the published DNS-SD C API that the program reaches: the six functions with their
// standard names and arguments, and the types, flags and error codes they use. The library is
// loaded at run time (DnsSdLibrary.h), so nothing is compiled against its own header.

#include <cstdint>

extern "C"
{
/** An operation of the DNS-SD library (opaque). */
typedef struct _DNSServiceRef_t* DNSServiceRef;
/** Flags of calls and replies. */
typedef std::uint32_t DNSServiceFlags;
/** 0 for success, else a negative DNS-SD error. */
typedef std::int32_t DNSServiceErrorType;

/** The reply of a browse: one instance added or removed. */
typedef void (*DNSServiceBrowseReply) (DNSServiceRef sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                       DNSServiceErrorType errorCode, const char* serviceName, const char* regtype,
                                       const char* replyDomain, void* context);
/** The reply of a resolution: host, port (network byte order) and TXT record. */
typedef void (*DNSServiceResolveReply) (DNSServiceRef sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                        DNSServiceErrorType errorCode, const char* fullname, const char* hosttarget,
                                        std::uint16_t port, std::uint16_t txtLen, const unsigned char* txtRecord, void* context);
/** The reply of a registration, with the name registered. */
typedef void (*DNSServiceRegisterReply) (DNSServiceRef sdRef, DNSServiceFlags flags, DNSServiceErrorType errorCode,
                                         const char* name, const char* regtype, const char* domain, void* context);

/** The socket to watch for replies of an operation, or -1. */
int DNSServiceRefSockFD (DNSServiceRef sdRef);
/** Reads a waiting reply and calls its reply function on the calling thread. */
DNSServiceErrorType DNSServiceProcessResult (DNSServiceRef sdRef);
/** Ends an operation and frees it. */
void DNSServiceRefDeallocate (DNSServiceRef sdRef);
/** Registers (announces) a service; `port` in network byte order. */
DNSServiceErrorType DNSServiceRegister (DNSServiceRef* sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                        const char* name, const char* regtype, const char* domain, const char* host,
                                        std::uint16_t port, std::uint16_t txtLen, const void* txtRecord,
                                        DNSServiceRegisterReply callBack, void* context);
/** Browses for the services of a type in a domain. */
DNSServiceErrorType DNSServiceBrowse (DNSServiceRef* sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                      const char* regtype, const char* domain, DNSServiceBrowseReply callBack, void* context);
/** Resolves one service instance. */
DNSServiceErrorType DNSServiceResolve (DNSServiceRef* sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                       const char* name, const char* regtype, const char* domain,
                                       DNSServiceResolveReply callBack, void* context);
}

namespace Bonjour
{
/** Reply flag: more replies follow at once. */
inline constexpr DNSServiceFlags flagMoreComing = 0x1;
/** Reply flag of a browse: the instance was added (else removed). */
inline constexpr DNSServiceFlags flagAdd = 0x2;

/** Success. */
inline constexpr DNSServiceErrorType noError = 0;
/** An unknown error. */
inline constexpr DNSServiceErrorType unknownError = -65537;
/** The name is already taken. */
inline constexpr DNSServiceErrorType nameConflictError = -65548;
/** No such record. */
inline constexpr DNSServiceErrorType noSuchRecordError = -65554;
/** The service is not running (kDNSServiceErr_ServiceNotRunning): the answer of the entry
    points when the library or the function is missing. */
inline constexpr DNSServiceErrorType serviceNotRunningError = -65563;
} // namespace Bonjour
