/*
 * Draws the logo on a gradient, keeps two labels along the bottom edge and can open a dialog
 * window around itself. The constructor loads the image and fixes both texts, so painting and
 * layout only use what is already there. The window gets a pointer it does not own, so the
 * component must outlive the window.
 */
#include "common/Panels/AboutComponent.h"

#include <BinaryData.h>

namespace Corvane::Common
{
AboutComponent::AboutComponent (const juce::String& logoResourceName)
    : copyrightLabel (std::make_unique<juce::Label> ("Copyright")),
      versionLabel (std::make_unique<juce::Label> ("Version"))
{
    int size = 0;

    // An unknown resource name gives null; logo then stays invalid and paint draws the gradient
    // alone.
    if (const char* data = BinaryData::getNamedResource (logoResourceName.toRawUTF8(), size); data != nullptr)
        logo = juce::ImageCache::getFromMemory (data, size);

    // Null when no JUCE application object exists; the version text then ends after its prefix.
    auto* application = juce::JUCEApplicationBase::getInstance();
    // The year is the local year at the application's start, not when the window opens.
    copyrightLabel->setText ("Copyright (c) " + juce::String (juce::Time::getCurrentTime().getYear())
                                 + " the sonavex Editor Librarian authors",
                             juce::dontSendNotification);
    copyrightLabel->setJustificationType (juce::Justification::left);
    versionLabel->setText ("Version: " + (application != nullptr ? application->getApplicationVersion() : juce::String()),
                           juce::dontSendNotification);
    versionLabel->setJustificationType (juce::Justification::right);
    addAndMakeVisible (copyrightLabel.get());
    addAndMakeVisible (versionLabel.get());
}

AboutComponent::~AboutComponent() = default;

void AboutComponent::showAboutWindow()
{
    // The size is set before the launch because the dialog window sizes itself to its content.
    setSize (600, 400);
    auto* application = juce::JUCEApplicationBase::getInstance();
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "About " + (application != nullptr ? application->getApplicationName() : juce::String());
    options.dialogBackgroundColour = juce::Colour (0xff262626);
    options.content.setNonOwned (this);
    options.launchAsync();
}

void AboutComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4c4c4c), 0.0f, 0.0f, juce::Colour (0xff1f1f1f), w, h, false));
    g.fillAll();

    if (logo.isValid())
    {
        // A 400 x 200 logo in a 600 x 400 component is drawn 200 x 100 at (200, 150).
        const int a = logo.getWidth() / 2, b = logo.getHeight() / 2;
        g.drawImageWithin (logo, (getWidth() - a) / 2, (getHeight() - b) / 2, a, b,
                           juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop, false);
    }
}

void AboutComponent::resized()
{
    // At 600 x 400 the inner area is 580 x 380, the row starts at y 370 and each label is 290
    // wide. The limits keep a component smaller than its border from producing negative sizes.
    const int innerWidth = juce::jmax (getWidth() - 20, 0);
    const int innerHeight = juce::jmax (getHeight() - 20, 0);
    const int rowHeight = juce::jmin (innerHeight, 20);
    const int y = 10 + innerHeight - rowHeight;
    const int copyrightWidth = juce::jmin (innerWidth, (int) (innerWidth * 0.5));
    copyrightLabel->setBounds (10, y, copyrightWidth, rowHeight);
    versionLabel->setBounds (10 + copyrightWidth, y, innerWidth - copyrightWidth, rowHeight);
}
} // namespace Corvane::Common
