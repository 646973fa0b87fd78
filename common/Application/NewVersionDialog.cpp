/*
 * Tells the user that a newer version exists and turns the answer into a browser visit or a
 * remembered refusal. showNewVersion fills in the message and opens the dialog. A button closes it
 * with 1 or 0, and dialogClosed acts on that result and, where there are settings, updates the
 * entry under declinedVersionKey in either case.
 */
#include "common/Application/NewVersionDialog.h"

#include "common/Application/ApplicationContext.h"
#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
namespace
{
// The labels use the control font when the default look-and-feel is a CommonLookAndFeel, and the
// dialog's own font under another one.
juce::Font labelFont (const juce::Font& fallback)
{
    if (auto* lookAndFeel = dynamic_cast<CommonLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        return lookAndFeel->getControlFont();

    return fallback;
}
} // namespace

NewVersionDialog::NewVersionDialog (ApplicationContext& applicationContext, const juce::String& title, const juce::Font& font,
                                    juce::Justification justification)
    : OverlayDialogComponent (title, font, justification, false, false),
      messageLabel (std::make_unique<CachedGlyphLabel> ("new version", labelFont (font), juce::Justification::centredLeft)),
      hintLabel (std::make_unique<CachedGlyphLabel> ("Press Update to begin download.", labelFont (font), juce::Justification::centredLeft)),
      dontAskToggle (std::make_unique<juce::ToggleButton> ("Don't ask me again")),
      notNowButton (std::make_unique<juce::TextButton> ("Not Now")),
      updateButton (std::make_unique<juce::TextButton> ("Update")),
      context (applicationContext)
{
    setBoxSize (360, 180);

    for (juce::Component* child : { (juce::Component*) messageLabel.get(), (juce::Component*) hintLabel.get(),
                                    (juce::Component*) dontAskToggle.get(), (juce::Component*) notNowButton.get(),
                                    (juce::Component*) updateButton.get() })
        addAndMakeVisible (child);

    // A focused button takes Return as a click; without focus these buttons leave key presses
    // alone.
    for (juce::Button* button : { (juce::Button*) dontAskToggle.get(), (juce::Button*) notNowButton.get(), (juce::Button*) updateButton.get() })
        button->setWantsKeyboardFocus (false);

    notNowButton->onClick = [this] { closeDialog (0); };
    updateButton->onClick = [this] { closeDialog (1); };
}

NewVersionDialog::~NewVersionDialog()
{
    // Cleared first, so the closing callback finds null instead of a dialog that is being
    // destroyed.
    masterReference.clear();
}

void NewVersionDialog::showNewVersion (juce::Component& parent, const juce::String& version, const juce::String& downloadAddress)
{
    messageLabel->setText ("Version " + version + " of " + context.getApplicationName() + " is now available.", juce::dontSendNotification);
    juce::WeakReference<NewVersionDialog> weak (this);
    // The callback holds its own copies of both strings, because the caller's may be gone when the
    // dialog closes.
    showModal (*this, parent, [weak, version, downloadAddress] (int result)
               {
                   if (auto* dialog = weak.get())
                       dialog->dialogClosed (result, version, downloadAddress);
               });
}

void NewVersionDialog::dialogClosed (int result, const juce::String& version, const juce::String& downloadAddress)
{
    auto* settings = context.getSettings();

    if (result == 1)
    {
        context.openInBrowser (downloadAddress);

        if (settings != nullptr)
            settings->setValue (declinedVersionKey, juce::String());
    }
    else if (settings != nullptr)
    {
        // With the toggle on, declining version 2.1 stores "2.1"; with it off, an empty string
        // replaces any version stored earlier, as it does after Update.
        settings->setValue (declinedVersionKey, dontAskToggle->getToggleState() ? version : juce::String());
    }
}

void NewVersionDialog::resized()
{
    OverlayDialogComponent::resized();

    const int bottom = boxY + boxHeight - 16;
    // Each row starts from the bottom of the one above and is cut to what is left above the limit,
    // down to 0, so a low box shortens the last rows first.
    const auto cut = [bottom] (int top, int height) { return juce::jlimit (0, height, bottom - top); };
    const int columnX = boxX + 26;
    const int columnWidth = juce::jmax (0, boxWidth - 52);
    const int centre = columnX + columnWidth / 2;

    int top = boxY + titleRowHeight + 15;
    messageLabel->setBounds (columnX, top, columnWidth, cut (top, 15));
    top = messageLabel->getBottom() + 3;
    hintLabel->setBounds (columnX, top, columnWidth, cut (top, 15));
    top = hintLabel->getBottom() + 13;
    dontAskToggle->setBounds (columnX, top, columnWidth, cut (top, 15));
    top = dontAskToggle->getBottom() + 25;
    // In a box 360 wide the column is 308 and the centre lies at boxX + 180, so the buttons span
    // boxX + 85 to 170 and boxX + 190 to 275.
    notNowButton->setBounds (centre - 95, top, 85, cut (top, 20));
    updateButton->setBounds (centre + 10, top, 85, cut (top, 20));
}
} // namespace Corvane::Common
