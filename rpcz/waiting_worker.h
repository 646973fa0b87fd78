#pragma once

namespace rpcz
{
/** Called on a worker thread whose request begins to wait for other requests' work (a turn that
    another request holds, a sync that other requests share), holding nothing those need: until
    `worker_wait_ended`, its pool counts it out and puts a spare worker to work in its place (up
    to the pool's bound of spares), so that one peer's waits hold no other peer. A request of a
    peer served in order still holds that peer's next one. Nothing on other threads; a second
    call before the end counts once. */
void worker_wait_began();

/** Ends what `worker_wait_began` began on this thread; the pool lets a spare go once idle. */
void worker_wait_ended();
} // namespace rpcz
