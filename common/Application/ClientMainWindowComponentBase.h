#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
class ApplicationContext;
class NewVersionDialog;

/** Base of the main window's content in an application that connects to an instrument: the
    connection overlay that says why no instrument is being edited, the "Update Available" dialog,
    and the operations through which the application reports connection changes. */
class ClientMainWindowComponentBase : public juce::Component
{
public:
    /** The overlay: a status line and a message line below it. */
    class ConnectionComponent : public juce::Component
    {
    public:
        /** "Waiting for device..." and a hidden, empty message line. */
        ConnectionComponent();
        ~ConnectionComponent() override;

        /** Sets both texts without notification; the message line shows only when not empty. */
        void setTexts (const juce::String& status, const juce::String& message);
        /** The status label. */
        juce::Label& getStatusLabel() const noexcept { return *statusLabel; }
        /** The message label. */
        juce::Label& getMessageLabel() const noexcept { return *messageLabel; }

        /** Fills with 0xff1c1c1c. */
        void paint (juce::Graphics& g) override;
        /** The status line from 40 % of the height, the message line below it, each up to 30 high. */
        void resized() override;

    private:
        std::unique_ptr<juce::Label> statusLabel;
        std::unique_ptr<juce::Label> messageLabel;
    };

    /** Builds the overlay (a visible child) and the update dialog (not a child). */
    explicit ClientMainWindowComponentBase (ApplicationContext& context);
    ~ClientMainWindowComponentBase() override;

    /** Refreshes the overlay's texts, hides it and lays the children out. */
    virtual void onConnected();
    /** Refreshes the overlay's texts and shows it. */
    virtual void onDisconnected();
    /** Whether the instrument is restarting; never in this program. */
    virtual bool isWaitingForReboot();
    /** Picks the overlay's texts from the connection state and the number of listed instruments. */
    virtual void updateConnectionStatus();

    /** The connection overlay. */
    ConnectionComponent& getConnectionComponent() const noexcept { return *connectionComponent; }
    /** The update dialog. */
    NewVersionDialog& getNewVersionDialog() const noexcept { return *newVersionDialog; }
    /** The application context. */
    ApplicationContext& getContext() const noexcept { return context; }

    /** Fills with 0xff262626. */
    void paint (juce::Graphics& g) override;
    /** Gives the update dialog the whole area. */
    void resized() override;

private:
    ApplicationContext& context;
    std::unique_ptr<ConnectionComponent> connectionComponent;
    std::unique_ptr<NewVersionDialog> newVersionDialog;
};
} // namespace Corvane::Common
