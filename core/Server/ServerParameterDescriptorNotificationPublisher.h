#pragma once

#include "Parameter/ParameterDescriptor.h"

namespace Corvane
{
class Server;

/** Turns every change of a published parameter descriptor into a pushed notification. While it
    lives it is the system root's descriptor notification observer. */
class ServerParameterDescriptorNotificationPublisher : public ParameterDescriptor::Listener
{
public:
    /** Becomes the descriptor observer of the server's system root. */
    explicit ServerParameterDescriptorNotificationPublisher (Server& server);

    /** Leaves the system root without a descriptor observer. */
    ~ServerParameterDescriptorNotificationPublisher() override;

    ServerParameterDescriptorNotificationPublisher (const ServerParameterDescriptorNotificationPublisher&) = delete;
    ServerParameterDescriptorNotificationPublisher& operator= (const ServerParameterDescriptorNotificationPublisher&) = delete;

    /** Publishes `parameter_descriptor_changed` under the descriptor's id. */
    void parameterDescriptorChanged (ParameterDescriptor& descriptor) override;

    /** Publishes nothing. */
    void parameterDescriptorDeleted (ParameterDescriptor& descriptor) override;

private:
    Server& server;
};
} // namespace Corvane
