#pragma once

#include <cstdint>
#include <exception>

namespace Corvane
{
/** Makes one blocking call through `stub` as `call (stub, deadline)`; false when there is no stub
    yet (before the first connection) or the call threw (an RPC error or an expired deadline). */
template <typename Stub, typename Call>
bool callBlocking (Stub* stub, std::int32_t deadline, Call call)
{
    if (stub == nullptr)
        return false;

    try
    {
        call (*stub, deadline);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace Corvane
