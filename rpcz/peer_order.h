#pragma once

namespace rpcz
{
/** Called by the handler of a request on a server whose peers' requests are served in order:
    the same peer's next request may start now, beside the rest of this one. The handler calls it
    once its own place in the order is fixed (for instance once it holds the lock that orders its
    writes). Nothing on other threads, on servers that do not keep the order, or a second time. */
void let_next_request_start();
} // namespace rpcz
