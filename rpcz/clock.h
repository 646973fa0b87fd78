#pragma once

#include <cstdint>

namespace rpcz
{
/** The millisecond clock of the RPC layer's deadlines.
    It is steady: a change of the system time neither expires pending calls nor extends them. Only
    differences of two readings mean anything. */
class clock
{
public:
    /** Milliseconds since an arbitrary fixed point, never going backwards. */
    static std::int64_t now_ms() noexcept;
};
} // namespace rpcz
