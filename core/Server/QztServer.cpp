/*
 * Gives the base server its service type, API name and version, and registers the product's own
 * service if the system root creates one.
 */
#include "Server/QztServer.h"

#include "Server/ServerRoot.h"

#include "rpcz/service.h"

namespace Corvane
{
QztServer::QztServer (ServerRoot& context)
    : Server (context, "_zubi-synth._tcp")
{
}

std::string QztServer::getApiName()
{
    return "Corvane Development";
}

std::int32_t QztServer::getApiVersion()
{
    return 1;
}

void QztServer::registerProductServices()
{
    if (auto service = getContext().createProductService (*this))
        registerService (std::move (service));
}
} // namespace Corvane
