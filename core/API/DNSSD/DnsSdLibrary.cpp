#include "API/DNSSD/DnsSdLibrary.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include <dlfcn.h>

namespace Bonjour
{
namespace
{
struct LibraryHolder
{
    std::atomic<void*> handle { nullptr };
};

constexpr std::array<const char*, 6> functionNames { "DNSServiceRefSockFD",  "DNSServiceProcessResult",
                                                     "DNSServiceRefDeallocate", "DNSServiceRegister",
                                                     "DNSServiceBrowse", "DNSServiceResolve" };

LibraryHolder holder;
// Null before start-up has loaded the library and after it was freed.
std::atomic<LibraryHolder*> holderPointer { nullptr };
std::array<std::atomic<void*>, functionNames.size()> boundFunctions {};

std::mutex& loaderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& libraryName()
{
    static std::string name = systemDnsSdLibraryName;
    return name;
}

void forgetBoundFunctions()
{
    for (auto& function : boundFunctions)
        function.store (nullptr);
}

void freeLibrary()
{
    holderPointer.store (nullptr);
    forgetBoundFunctions();
    if (void* handle = holder.handle.exchange (nullptr))
        ::dlclose (handle);
}

// Loaded before any discovery object exists and freed after them.
[[maybe_unused]] const bool loadedAtStartUp = [] {
    loadDnsSdLibrary();
    std::atexit (&unloadDnsSdLibrary);
    return true;
}();
} // namespace

void setDnsSdLibraryName (const std::string& name)
{
    const std::lock_guard lock (loaderMutex());
    libraryName() = name;
}

std::string getDnsSdLibraryName()
{
    const std::lock_guard lock (loaderMutex());
    return libraryName();
}

bool loadDnsSdLibrary()
{
    const std::lock_guard lock (loaderMutex());
    freeLibrary();
    // Debian's library otherwise prints a notice about its compatibility layer on first use.
    ::setenv ("AVAHI_COMPAT_NOWARN", "1", 0);
    // A bare name is looked up in the system's library folders only, never the working folder.
    // Freeing only drops the handle; the code stays mapped, because the library's own threads
    // and global state (its D-Bus connection) may outlive the last call into it.
    holder.handle.store (::dlopen (libraryName().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    holderPointer.store (&holder);
    return holder.handle.load() != nullptr;
}

void unloadDnsSdLibrary()
{
    const std::lock_guard lock (loaderMutex());
    freeLibrary();
}

bool isDnsSdLibraryLoaded()
{
    const auto* loaded = holderPointer.load();
    return loaded != nullptr && loaded->handle.load() != nullptr;
}

void* bindDnsSdFunction (DnsSdFunction function)
{
    const auto index = static_cast<std::size_t> (function);
    auto& bound = boundFunctions[index];

    const auto* loaded = holderPointer.load();
    void* handle = loaded != nullptr ? loaded->handle.load() : nullptr;
    if (handle == nullptr)
    {
        bound.store (nullptr);
        return nullptr;
    }

    if (void* address = bound.load())
        return address;

    // Two threads binding at once both store the same address.
    void* address = ::dlsym (handle, functionNames[index]);
    bound.store (address);
    return address;
}
} // namespace Bonjour
