#include "API/DNSSD/DnsSdLibrary.h"

#include <array>
#include <atomic>
#include <cstddef>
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

// The allocator table of avahi's common library (avahi_set_allocator), as its documentation
// gives it.
struct AvahiAllocatorTable
{
    void* (*allocate) (std::size_t size);
    void (*release) (void* memory);
    void* (*reallocate) (void* memory, std::size_t size);
    void* (*allocateZeroed) (std::size_t count, std::size_t size);
};

void* zeroedAllocation (std::size_t size)
{
    return std::calloc (1, size);
}

void releaseAllocation (void* memory)
{
    std::free (memory);
}

void* reallocation (void* memory, std::size_t size)
{
    return std::realloc (memory, size);
}

void* zeroedArray (std::size_t count, std::size_t size)
{
    return std::calloc (count, size);
}

const AvahiAllocatorTable zeroingAllocator { &zeroedAllocation, &releaseAllocation, &reallocation, &zeroedArray };

// Avahi's DNS-SD compatibility layer leaves the reply functions of other kinds of operation
// unset in each operation it makes, and on a lost daemon calls the first one that is not null:
// a resolve then calls whatever an earlier allocation left there (a browse's reply, with the
// resolve's context), and the program crashes when the daemon restarts. Memory that it gets
// zeroed leaves those null. The allocator is shared with everything else of avahi's in the
// process, which only ever gets memory that is zeroed besides.
void zeroAvahisAllocations (void* handle)
{
    using SetAllocator = void (*) (const AvahiAllocatorTable*);
    if (auto* setAllocator = reinterpret_cast<SetAllocator> (::dlsym (handle, "avahi_set_allocator")))
        setAllocator (&zeroingAllocator);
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
    if (void* handle = holder.handle.load())
        zeroAvahisAllocations (handle);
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
