#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
class AudioDeviceManager;
}

namespace Corvane::Common
{
class ApplicationContext;
class TabComponent;

/** The content of the modal "Preferences" dialog: a tab "Settings" and the buttons "Ok" and
    "Cancel". It edits "EnableTooltips", "EnableAutomaticVersionCheck", "PerformanceSelection" and
    "SetListSelection"; only "Ok" writes them. */
class EditorLibrarianPreferencesComponent : public juce::Component
{
public:
    /** The tab "Settings". */
    class SettingsComponent : public juce::Component
    {
    public:
        /** The two toggles and the two choices with their labels. */
        SettingsComponent();
        ~SettingsComponent() override;

        /** Places the rows from the top. */
        void resized() override;

        juce::ToggleButton enableTooltips { "Enable Tooltips" };
        juce::Label performanceLabel { "Performance Selection On Synth", "Performance Selection" };
        juce::ComboBox performanceChoice { "Performance Selection On Synth" };
        juce::Label setListLabel { "Set List Options", "Set List Selection" };
        juce::ComboBox setListChoice { "Set List Selection" };
        juce::ToggleButton checkForNewVersions { "Check for new versions at startup" };
    };

    /** The tab and the buttons; this application gives no audio device manager. */
    EditorLibrarianPreferencesComponent (ApplicationContext& context, juce::AudioDeviceManager* audioDeviceManager);
    ~EditorLibrarianPreferencesComponent() override;

    /** Fills the controls from the settings and opens the dialog; returns at once. */
    void showPreferences();
    /** The end of the dialog: a result other than 0 writes the four settings. */
    void applyPreferences (int result);

    /** The settings tab. */
    SettingsComponent& getSettingsComponent() const noexcept { return *settingsComponent; }
    /** "Ok". */
    juce::TextButton& getOkButton() noexcept { return okButton; }
    /** "Cancel". */
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    /** The buttons at the bottom, the tabs above them. */
    void resized() override;

private:
    void closeDialog (int result);

    std::unique_ptr<TabComponent> tabs;
    SettingsComponent* settingsComponent = nullptr;
    juce::TextButton okButton { "Ok" };
    juce::TextButton cancelButton { "Cancel" };
    ApplicationContext& context;
    juce::AudioDeviceManager* audioDeviceManager;
};
} // namespace Corvane::Common
