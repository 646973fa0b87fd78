#include "Server/QztServer.h"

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
} // namespace Corvane
