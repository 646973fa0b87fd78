#pragma once

#include <string>

namespace Bonjour
{
/** The file name under which the system's DNS-SD library is loaded. */
inline constexpr const char* systemDnsSdLibraryName = "libdns_sd.so.1";

/** The six functions of the DNS-SD library that the program reaches. */
enum class DnsSdFunction
{
    refSockFd,
    processResult,
    refDeallocate,
    registerService,
    browse,
    resolve
};

/** Chooses the library that the next `loadDnsSdLibrary` opens: the system's by default; tests
    name a missing file or a test library. */
void setDnsSdLibraryName (const std::string& name);

/** The library name that `loadDnsSdLibrary` opens. */
std::string getDnsSdLibraryName();

/** Loads the DNS-SD library under the chosen name, freeing one loaded before. A start-up
    initialiser calls it once and registers `unloadDnsSdLibrary` to run at exit. False when the
    library cannot be loaded; the entry points then answer that the service is not running. */
bool loadDnsSdLibrary();

/** Frees the library and forgets every bound function; entry points called later answer that
    the service is not running. Call it only after the last DNS-SD operation has ended. */
void unloadDnsSdLibrary();

/** True while a library is loaded. */
bool isDnsSdLibraryLoaded();

/** The function's address in the loaded library, looked up on the first call and kept; null
    when no library is loaded (the kept address is then dropped) or the library lacks it (it is
    looked up again next time). */
void* bindDnsSdFunction (DnsSdFunction function);
} // namespace Bonjour
