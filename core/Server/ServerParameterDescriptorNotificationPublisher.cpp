/*
 * Tells clients that a parameter descriptor has changed, as long as the publisher holds the
 * context's descriptor observer slot and the server is not stopped.
 */
#include "Server/ServerParameterDescriptorNotificationPublisher.h"

#include "API/Message/ServerMessages.pb.h"
#include "Server/ServerRoot.h"
#include "Server/Server.h"

namespace Corvane
{
ServerParameterDescriptorNotificationPublisher::ServerParameterDescriptorNotificationPublisher (Server& s)
    : server (s)
{
    server.getContext().setDescriptorNotificationObserver (this);
}

ServerParameterDescriptorNotificationPublisher::~ServerParameterDescriptorNotificationPublisher()
{
    server.getContext().setDescriptorNotificationObserver (nullptr);
}

void ServerParameterDescriptorNotificationPublisher::parameterDescriptorChanged (ParameterDescriptor& descriptor)
{
    if (server.isStopped())
        return;

    ZubiProtocolMessage::ServerPublishMessage message;
    // The descriptor's id travels in the field that object notifications use for the object's id.
    // The submessage below stays empty, so the message says which descriptor changed but not what
    // changed in it.
    message.set_object_id (descriptor.getId());
    message.mutable_parameter_descriptor_changed();
    server.publish (message);
}

void ServerParameterDescriptorNotificationPublisher::parameterDescriptorDeleted (ParameterDescriptor&)
{
}
} // namespace Corvane
