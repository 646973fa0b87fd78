#include "Thread/FatalMessage.h"

#include <atomic>
#include <cstring>

#include <unistd.h>

namespace Corvane
{
namespace
{
std::atomic<int> fatalDescriptor { STDERR_FILENO };
} // namespace

void setFatalMessageDescriptor (int descriptor) noexcept
{
    fatalDescriptor.store (descriptor);
}

void writeFatalMessage (const char* text) noexcept
{
    const int descriptor = fatalDescriptor.load();
    for (auto left = std::strlen (text); left > 0;)
    {
        const auto written = ::write (descriptor, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t> (written);
    }
}
} // namespace Corvane
