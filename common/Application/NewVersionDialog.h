#pragma once

#include "common/Widgets/OverlayDialogComponent.h"

#include <memory>

namespace Corvane::Common
{
class ApplicationContext;

/** The "Update Available" dialog laid over the main content: names the new version and lets the
    user open its download page ("Update"), postpone ("Not Now"), or stop being reminded of that
    version ("Don't ask me again", kept in "DontAskAgainForUpdateToVersion"). No close button, no
    Escape; its owner keeps it between showings. */
class NewVersionDialog : public OverlayDialogComponent
{
public:
    /** The settings key of the version the user declined. */
    static constexpr const char* declinedVersionKey = "DontAskAgainForUpdateToVersion";

    /** A dialog titled title with its labels in font. */
    NewVersionDialog (ApplicationContext& context, const juce::String& title, const juce::Font& font,
                      juce::Justification justification);
    ~NewVersionDialog() override;

    /** Names version in the message and shows the dialog over parent; the user's answer opens
        the address or updates the declined version. */
    void showNewVersion (juce::Component& parent, const juce::String& version, const juce::String& downloadAddress);

    /** The message label. */
    CachedGlyphLabel& getMessageLabel() const noexcept { return *messageLabel; }
    /** The hint label. */
    CachedGlyphLabel& getHintLabel() const noexcept { return *hintLabel; }
    /** The "Don't ask me again" toggle. */
    juce::ToggleButton& getDontAskToggle() const noexcept { return *dontAskToggle; }
    /** The "Not Now" button. */
    juce::TextButton& getNotNowButton() const noexcept { return *notNowButton; }
    /** The "Update" button. */
    juce::TextButton& getUpdateButton() const noexcept { return *updateButton; }

    /** The overlay's layout, then the labels, the toggle and the buttons in the box's column. */
    void resized() override;

private:
    void dialogClosed (int result, const juce::String& version, const juce::String& downloadAddress);

    std::unique_ptr<CachedGlyphLabel> messageLabel;
    std::unique_ptr<CachedGlyphLabel> hintLabel;
    std::unique_ptr<juce::ToggleButton> dontAskToggle;
    std::unique_ptr<juce::TextButton> notNowButton;
    std::unique_ptr<juce::TextButton> updateButton;
    ApplicationContext& context;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NewVersionDialog)
};
} // namespace Corvane::Common
