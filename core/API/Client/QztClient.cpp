/*
 * Supplies the API name and version that a server must report.
 */
#include "API/Client/QztClient.h"

namespace Corvane
{
std::string QztClient::getExpectedApiName() const
{
    return "Corvane Development";
}

std::int32_t QztClient::getExpectedApiVersion() const
{
    return 1;
}
} // namespace Corvane
