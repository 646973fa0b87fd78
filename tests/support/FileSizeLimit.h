#pragma once

#include <csignal>
#include <cstdint>

#include <sys/resource.h>

namespace CorvaneTest
{
/** While it lives, this process writes no file beyond `bytes` bytes, as on a full disk: a write
    past the limit fails (EFBIG) instead of ending the process with SIGXFSZ. Limits and signal
    dispositions are the process's, so tests that use it write no other files meanwhile. */
class FileSizeLimit
{
public:
    /** Sets the limit. */
    explicit FileSizeLimit (std::uint64_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit { static_cast<rlim_t> (bytes), previous.rlim_max };
        ::setrlimit (RLIMIT_FSIZE, &limit);
    }

    /** Lifts the limit again. */
    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace CorvaneTest
