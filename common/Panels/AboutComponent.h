#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
/** The content of the About window: the product logo, a copyright line and the application's
    version, on a dark gradient. */
class AboutComponent : public juce::Component
{
public:
    /** The logo from the named resource; the copyright and version labels. */
    explicit AboutComponent (const juce::String& logoResourceName);
    ~AboutComponent() override;

    /** Opens a 600 x 400 dialog window titled "About " + the application's name around this
        component (which the application keeps) without waiting. */
    void showAboutWindow();

    /** The copyright label (this project's notice with the year of construction). */
    juce::Label& getCopyrightLabel() const noexcept { return *copyrightLabel; }
    /** The version label ("Version: " + the application's version). */
    juce::Label& getVersionLabel() const noexcept { return *versionLabel; }

    /** The logo at half its size, centred. */
    void paint (juce::Graphics& g) override;
    /** The labels in a 20-pixel row at the bottom, inside a 10-pixel border. */
    void resized() override;

private:
    juce::Image logo;
    std::unique_ptr<juce::Label> copyrightLabel;
    std::unique_ptr<juce::Label> versionLabel;
};
} // namespace Corvane::Common
