#pragma once

#include "Parameter/ParameterDescriptor.h"

#include <atomic>

namespace Corvane
{
/** Base of the instrument side's descriptors: registers itself in the ParameterDescriptorMap
    under a fresh id and, once published to a client, also notifies the contexts' descriptor
    listeners so that clients hear about its changes. */
class ServerParameterDescriptor : public ParameterDescriptor
{
public:
    /** Makes and registers a descriptor; the name text must outlive it. */
    explicit ServerParameterDescriptor (const char* name);

    /** Unregisters the descriptor while the registry still exists. */
    ~ServerParameterDescriptor() override;

    /** Calls the descriptor's own listeners, then, once published, the descriptor listener of
        every active context. */
    void forEachListener (const ListenerCallback& callback) override;

    /** True once the descriptor was sent to a client. */
    bool isPublished() const noexcept { return published.load(); }

    /** Marks the descriptor as sent to a client; this never goes back. */
    void markPublished() noexcept { published.store (true); }

private:
    std::atomic<bool> published { false };
};
} // namespace Corvane
