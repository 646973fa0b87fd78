/*
 * Keeps a status overlay in step with the device connection. Both connection callbacks call
 * updateConnectionStatus, which picks the wording from the context and the number of discovered
 * devices and passes it to the overlay through setTexts. Only then do they switch the overlay's
 * visibility, so it never appears with the texts of the previous state.
 */
#include "common/Application/ClientMainWindowComponentBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ClientApplicationBase.h"
#include "common/Application/NewVersionDialog.h"

namespace Corvane::Common
{
ClientMainWindowComponentBase::ConnectionComponent::ConnectionComponent()
    : statusLabel (std::make_unique<juce::Label> ("Connection Status", "Waiting for device...")),
      messageLabel (std::make_unique<juce::Label> ("Message", juce::String()))
{
    setName ("Connection");
    statusLabel->setFont (juce::Font (32.0f, juce::Font::plain));
    statusLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (statusLabel.get());
    messageLabel->setJustificationType (juce::Justification::centred);
    // Added hidden, because the message starts empty; setTexts shows the label once there is
    // something to say.
    addChildComponent (messageLabel.get());
}

ClientMainWindowComponentBase::ConnectionComponent::~ConnectionComponent() = default;

void ClientMainWindowComponentBase::ConnectionComponent::setTexts (const juce::String& status, const juce::String& message)
{
    statusLabel->setText (status, juce::dontSendNotification);
    messageLabel->setText (message, juce::dontSendNotification);
    messageLabel->setVisible (message.isNotEmpty());
}

void ClientMainWindowComponentBase::ConnectionComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c1c));
}

void ClientMainWindowComponentBase::ConnectionComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // Each height is capped by what is left, so no label gets a negative one. With h = 500 the
    // status line covers 200 to 230 and the message 230 to 260; with h = 40 they get 24 and 0.
    const int top = juce::jmin (h, (int) ((double) h * 0.4));
    const int statusHeight = juce::jmin (h - top, 30);
    statusLabel->setBounds (0, top, w, statusHeight);
    const int messageTop = top + statusHeight;
    messageLabel->setBounds (0, messageTop, w, juce::jmin (h - messageTop, 30));
}

ClientMainWindowComponentBase::ClientMainWindowComponentBase (ApplicationContext& applicationContext)
    : context (applicationContext),
      connectionComponent (std::make_unique<ConnectionComponent>()),
      newVersionDialog (std::make_unique<NewVersionDialog> (applicationContext, "Update Available",
                                                            juce::Font (15.0f, juce::Font::plain),
                                                            juce::Justification::centredLeft))
{
    addAndMakeVisible (connectionComponent.get());
}

ClientMainWindowComponentBase::~ClientMainWindowComponentBase() = default;

void ClientMainWindowComponentBase::onConnected()
{
    updateConnectionStatus();
    connectionComponent->setVisible (false);
    resized();
}

void ClientMainWindowComponentBase::onDisconnected()
{
    updateConnectionStatus();
    connectionComponent->setVisible (true);
}

bool ClientMainWindowComponentBase::isWaitingForReboot()
{
    return false;
}

void ClientMainWindowComponentBase::updateConnectionStatus()
{
    const auto* application = ClientApplicationBase::getRunningApplication();

    // The order of the tests matters: a live connection wins over the device count. Without one,
    // two discovered devices ask for a choice, while one, none or no running application gives the
    // waiting text.
    if (context.hasClient() && context.isConnected())
        connectionComponent->setTexts ("Waiting for device...", {});
    else if (application != nullptr && application->getNumDiscoveredDevices() > 1)
        connectionComponent->setTexts ("Please select a device", "Multiple devices detected. Please select one from the Devices menu.");
    else
        connectionComponent->setTexts (isWaitingForReboot() ? "Waiting for reboot..." : "Waiting for device...", {});
}

void ClientMainWindowComponentBase::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff262626));
}

void ClientMainWindowComponentBase::resized()
{
    // The overlay gets no bounds here, so a derived class has to place it in its own resized().
    newVersionDialog->setBounds (getLocalBounds());
}
} // namespace Corvane::Common
