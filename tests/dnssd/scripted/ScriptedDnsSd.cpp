#include "ScriptedDnsSd.h"

#include "API/DNSSD/DnsSdLibrary.h"
#include "Thread/DeletedAtShutdown.h"

#include <arpa/inet.h>
#include <dlfcn.h>

#include <memory>
#include <thread>

namespace CorvaneTest
{
struct ScriptedDnsSd::Control
{
    ScriptedResetFunction reset;
    ScriptedCallCountFunction callCount;
    ScriptedGetCallFunction getCall;
    ScriptedBrowseReplyFunction browseReply;
    ScriptedResolveReplyFunction resolveReply;
    ScriptedRegisterReplyFunction registerReply;
    ScriptedSetResolveAnswerFunction setResolveAnswer;
    ScriptedHoldRepliesFunction holdReplies;
    ScriptedWaitUntilHeldFunction waitUntilHeld;
    ScriptedLetThroughFunction letThrough;
    ScriptedLiveReferencesFunction liveReferences;
};

namespace
{
template <typename Function>
bool find (void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function> (::dlsym (handle, name));
    return function != nullptr;
}

const unsigned char* bytes (const std::string& text)
{
    return reinterpret_cast<const unsigned char*> (text.data());
}
} // namespace

std::string ScriptedDnsSd::libraryPath (Variant variant)
{
    return variant == Variant::complete ? SCRIPTED_DNSSD_LIBRARY : SCRIPTED_DNSSD_LIBRARY_WITHOUT_REGISTER;
}

ScriptedDnsSd::ScriptedDnsSd (Variant variant)
{
    Bonjour::setDnsSdLibraryName (libraryPath (variant));
    if (! Bonjour::loadDnsSdLibrary())
        return;

    // The loader's own handle stays the only one that keeps the library loaded.
    handle = ::dlopen (libraryPath (variant).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return;

    auto functions = std::make_unique<Control>();
    const bool found = find (handle, "scriptedReset", functions->reset) && find (handle, "scriptedCallCount", functions->callCount)
                       && find (handle, "scriptedGetCall", functions->getCall)
                       && find (handle, "scriptedBrowseReply", functions->browseReply)
                       && find (handle, "scriptedResolveReply", functions->resolveReply)
                       && find (handle, "scriptedRegisterReply", functions->registerReply)
                       && find (handle, "scriptedSetResolveAnswer", functions->setResolveAnswer)
                       && find (handle, "scriptedHoldReplies", functions->holdReplies)
                       && find (handle, "scriptedWaitUntilHeld", functions->waitUntilHeld)
                       && find (handle, "scriptedLetThrough", functions->letThrough)
                       && find (handle, "scriptedLiveReferences", functions->liveReferences);
    if (! found)
        return;

    functions->reset();
    control = functions.release();
}

ScriptedDnsSd::~ScriptedDnsSd()
{
    if (control != nullptr)
        control->letThrough();

    // The thread deletes what it still holds while the library is loaded.
    Corvane::DeletedAtShutdown::deleteAll();
    delete control;
    if (handle != nullptr)
        ::dlclose (handle);

    Bonjour::unloadDnsSdLibrary();
    Bonjour::setDnsSdLibraryName (Bonjour::systemDnsSdLibraryName);
    Bonjour::loadDnsSdLibrary();
}

void ScriptedDnsSd::reset()
{
    control->reset();
}

int ScriptedDnsSd::callCount (ScriptedCallKind kind) const
{
    return control->callCount (kind);
}

ScriptedCall ScriptedDnsSd::call (ScriptedCallKind kind, int index) const
{
    ScriptedCall record {};
    control->getCall (kind, index, &record);
    return record;
}

bool ScriptedDnsSd::browseReply (int index, unsigned flags, unsigned interfaceIndex, const std::string& name,
                                 const std::string& type, const std::string& domain, int errorCode)
{
    return control->browseReply (index, flags, interfaceIndex, errorCode, name.c_str(), type.c_str(), domain.c_str()) == 0;
}

bool ScriptedDnsSd::resolveReply (int index, int errorCode, const std::string& host, std::uint16_t port, const std::string& txt)
{
    return control->resolveReply (index, 0, errorCode, host.c_str(), htons (port), static_cast<unsigned short> (txt.size()),
                                  bytes (txt))
           == 0;
}

bool ScriptedDnsSd::registerReply (int index, int errorCode)
{
    return control->registerReply (index, errorCode) == 0;
}

void ScriptedDnsSd::setResolveAnswer (const std::string& name, int errorCode, const std::string& host, std::uint16_t port,
                                      const std::string& txt)
{
    control->setResolveAnswer (name.c_str(), errorCode, host.c_str(), htons (port), static_cast<unsigned short> (txt.size()),
                               bytes (txt));
}

void ScriptedDnsSd::holdReplies()
{
    control->holdReplies (1);
}

bool ScriptedDnsSd::waitUntilHeld (std::chrono::milliseconds timeout)
{
    return control->waitUntilHeld (static_cast<int> (timeout.count())) == 0;
}

void ScriptedDnsSd::letThrough()
{
    control->letThrough();
}

int ScriptedDnsSd::liveReferences() const
{
    return control->liveReferences();
}

bool ScriptedDnsSd::waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}
} // namespace CorvaneTest
