/*
 * Opens an activity bracket on a connected product client at construction and closes that same
 * bracket at destruction; in every other case client stays null and both ends do nothing.
 */
#include "common/Librarian/ScopedDeviceBusy.h"

#include "API/Client/CommonProductClient.h"

namespace Corvane::Common
{
namespace
{
CommonProduct::CommonProductClient* connectedProductClient (Client* client)
{
    // A null client passes through the cast as null.
    auto* productClient = dynamic_cast<CommonProduct::CommonProductClient*> (client);
    return productClient != nullptr && ! productClient->isDisconnected() ? productClient : nullptr;
}
} // namespace

ScopedDeviceBusy::ScopedDeviceBusy (Client* clientToUse, bool isActive, const juce::String& popupText, bool stealVoices)
    : client (isActive ? connectedProductClient (clientToUse) : nullptr)
{
    if (client != nullptr)
        bracket = client->openActivityBracket (popupText.toStdString(), stealVoices);
}

ScopedDeviceBusy::~ScopedDeviceBusy()
{
    if (client != nullptr)
        client->closeActivityBracket (bracket);
}
} // namespace Corvane::Common
