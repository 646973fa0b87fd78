// The program's own DNS-SD entry points, with the names and declarations of the published API.
// Each binds its function in the library loaded at run time on first use; with the library or
// the function missing it answers that the service is not running (-1 for the socket, nothing
// for the release) without calling anything.

#include "API/DNSSD/DnsSdApi.h"
#include "API/DNSSD/DnsSdLibrary.h"

namespace
{
template <typename Function>
Function* bound (Bonjour::DnsSdFunction function)
{
    return reinterpret_cast<Function*> (Bonjour::bindDnsSdFunction (function));
}
} // namespace

extern "C"
{
int DNSServiceRefSockFD (DNSServiceRef sdRef)
{
    if (auto* function = bound<decltype (DNSServiceRefSockFD)> (Bonjour::DnsSdFunction::refSockFd))
        return function (sdRef);
    return -1;
}

DNSServiceErrorType DNSServiceProcessResult (DNSServiceRef sdRef)
{
    if (auto* function = bound<decltype (DNSServiceProcessResult)> (Bonjour::DnsSdFunction::processResult))
        return function (sdRef);
    return Bonjour::serviceNotRunningError;
}

void DNSServiceRefDeallocate (DNSServiceRef sdRef)
{
    if (auto* function = bound<decltype (DNSServiceRefDeallocate)> (Bonjour::DnsSdFunction::refDeallocate))
        function (sdRef);
}

DNSServiceErrorType DNSServiceRegister (DNSServiceRef* sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                                  const char* name, const char* regtype, const char* domain,
                                                  const char* host, std::uint16_t port, std::uint16_t txtLen,
                                                  const void* txtRecord, DNSServiceRegisterReply callBack, void* context)
{
    if (auto* function = bound<decltype (DNSServiceRegister)> (Bonjour::DnsSdFunction::registerService))
        return function (sdRef, flags, interfaceIndex, name, regtype, domain, host, port, txtLen, txtRecord, callBack, context);
    return Bonjour::serviceNotRunningError;
}

DNSServiceErrorType DNSServiceBrowse (DNSServiceRef* sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                                const char* regtype, const char* domain, DNSServiceBrowseReply callBack,
                                                void* context)
{
    if (auto* function = bound<decltype (DNSServiceBrowse)> (Bonjour::DnsSdFunction::browse))
        return function (sdRef, flags, interfaceIndex, regtype, domain, callBack, context);
    return Bonjour::serviceNotRunningError;
}

DNSServiceErrorType DNSServiceResolve (DNSServiceRef* sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                                 const char* name, const char* regtype, const char* domain,
                                                 DNSServiceResolveReply callBack, void* context)
{
    if (auto* function = bound<decltype (DNSServiceResolve)> (Bonjour::DnsSdFunction::resolve))
        return function (sdRef, flags, interfaceIndex, name, regtype, domain, callBack, context);
    return Bonjour::serviceNotRunningError;
}
}
