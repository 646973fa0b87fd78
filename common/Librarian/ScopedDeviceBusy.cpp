#include "common/Librarian/ScopedDeviceBusy.h"

#include "API/Client/CommonProductClient.h"

namespace Corvane::Common
{
namespace
{
CommonProduct::CommonProductClient* connectedProductClient (Client* client)
{
    auto* productClient = dynamic_cast<CommonProduct::CommonProductClient*> (client);
    return productClient != nullptr && ! productClient->isDisconnected() ? productClient : nullptr;
}
} // namespace

ScopedDeviceBusy::ScopedDeviceBusy (Client* clientToUse, bool isActive, const juce::String& popupText, bool stealVoices)
    : client (clientToUse), active (isActive)
{
    if (! active)
        return;

    if (auto* productClient = connectedProductClient (client))
    {
        if (popupText.isNotEmpty())
        {
            productClient->showPopupMessage (popupText.toStdString(), -1);
            popupShown = true;
        }

        productClient->preventActivity (true, stealVoices);
    }
}

ScopedDeviceBusy::~ScopedDeviceBusy()
{
    if (! active)
        return;

    if (auto* productClient = connectedProductClient (client))
    {
        if (popupShown)
            productClient->showPopupMessage ({}, -1);

        productClient->preventActivity (false, false);
    }
}
} // namespace Corvane::Common
