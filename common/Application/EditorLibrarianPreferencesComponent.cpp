/*
 * Lets the user edit four stored preferences in a modal dialog that runs asynchronously.
 * showPreferences copies the stored values into the controls and launches the window. A button
 * then ends the modal state through closeDialog, and the number it passes comes back through the
 * modal callback to applyPreferences, which writes the settings. Until then edits live only in the
 * controls, so the next showPreferences overwrites whatever a cancelled dialog left in them.
 */
#include "common/Application/EditorLibrarianPreferencesComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupTables.h"
#include "common/Panels/TabComponent.h"

namespace Corvane::Common
{
EditorLibrarianPreferencesComponent::SettingsComponent::SettingsComponent()
{
    // Item ids start at 1 because a ComboBox keeps 0 for no selection.
    performanceChoice.addItemList (performanceSelectionOptions, 1);
    setListChoice.addItemList (setListSelectionOptions, 1);

    for (auto* child : std::initializer_list<juce::Component*> { &enableTooltips, &performanceLabel, &performanceChoice,
                                                                 &setListLabel, &setListChoice, &checkForNewVersions })
        addAndMakeVisible (child);
}

EditorLibrarianPreferencesComponent::SettingsComponent::~SettingsComponent() = default;

void EditorLibrarianPreferencesComponent::SettingsComponent::resized()
{
    // Rows have fixed tops, and place shortens a row that would pass the bottom limit. At a height
    // of 120 the limit is 90, so the row at 79 gets 11 of its 22 pixels and the rows from 104 on
    // get 0.
    const int a = juce::jmax (0, getWidth() - 20);
    const int bottom = juce::jmax (0, getHeight() - 30);
    const auto place = [bottom] (juce::Component& component, int x, int y, int width, int height)
    {
        component.setBounds (x, y, width, juce::jlimit (0, height, bottom - y));
    };

    place (enableTooltips, 10, 15, a, 20);
    place (checkForNewVersions, 10, 43, a, 20);
    place (performanceLabel, 10, 79, a, 22);
    place (performanceChoice, 20, 104, juce::jmax (0, a - 20), 22);
    place (setListLabel, 10, 134, a, 22);
    place (setListChoice, 20, 159, juce::jmax (0, a - 20), 22);
}

//==============================================================================
EditorLibrarianPreferencesComponent::EditorLibrarianPreferencesComponent (ApplicationContext& applicationContext,
                                                                          juce::AudioDeviceManager* deviceManager)
    : tabs (std::make_unique<TabComponent> (14, 100, 30, 8, 0, 33)),
      context (applicationContext),
      audioDeviceManager (deviceManager)
{
    auto settings = std::make_unique<SettingsComponent>();
    // The tabs take ownership below, so this plain pointer is valid only as long as they keep the
    // page.
    settingsComponent = settings.get();
    tabs->addTab ("Settings", juce::Colour (0xff333333), settings.release(), true);
    addAndMakeVisible (tabs.get());
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    okButton.onClick = [this] { closeDialog (1); };
    cancelButton.onClick = [this] { closeDialog (0); };
}

EditorLibrarianPreferencesComponent::~EditorLibrarianPreferencesComponent() = default;

void EditorLibrarianPreferencesComponent::showPreferences()
{
    // The dialog window takes its size from its content, so the size is set before the launch.
    setSize (500, 300);
    auto* settings = context.getSettings();
    const auto text = [settings] (const char* key, const juce::String& fallback)
    {
        return settings != nullptr ? settings->getValue (key, fallback) : fallback;
    };

    // setText selects the item with the same text; the first option stands in when nothing is
    // stored or there are no settings.
    settingsComponent->performanceChoice.setText (text ("PerformanceSelection", performanceSelectionOptions[0]),
                                                  juce::dontSendNotification);
    settingsComponent->setListChoice.setText (text ("SetListSelection", setListSelectionOptions[0]), juce::dontSendNotification);
    settingsComponent->enableTooltips.setToggleState (settings == nullptr || settings->getIntValue ("EnableTooltips", 1) != 0,
                                                      juce::dontSendNotification);
    settingsComponent->checkForNewVersions.setToggleState (
        settings == nullptr || settings->getBoolValue ("EnableAutomaticVersionCheck", true), juce::dontSendNotification);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Preferences";
    options.dialogBackgroundColour = juce::Colour (0xff393939);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = juce::TopLevelWindow::getActiveTopLevelWindow();
    // Non-owned, so closing the window leaves this component alive for the next showPreferences.
    options.content.setNonOwned (this);
    auto* window = options.launchAsync();

    if (window != nullptr)
        juce::ModalComponentManager::getInstance()->attachCallback (
            window, juce::ModalCallbackFunction::create ([safeThis = juce::Component::SafePointer<EditorLibrarianPreferencesComponent> (this)] (int result)
            {
                // The callback runs after showPreferences has returned, when this component may
                // already be deleted.
                if (safeThis != nullptr)
                    safeThis->applyPreferences (result);
            }));
}

void EditorLibrarianPreferencesComponent::applyPreferences (int result)
{
    auto* settings = context.getSettings();

    // Escape and the window's close button also end with 0, so they discard the edits just as
    // Cancel does.
    if (result == 0 || settings == nullptr)
        return;

    settings->setValue ("EnableTooltips", settingsComponent->enableTooltips.getToggleState());
    settings->setValue ("EnableAutomaticVersionCheck", settingsComponent->checkForNewVersions.getToggleState());
    settings->setValue ("PerformanceSelection", settingsComponent->performanceChoice.getText());
    settings->setValue ("SetListSelection", settingsComponent->setListChoice.getText());
}

void EditorLibrarianPreferencesComponent::closeDialog (int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void EditorLibrarianPreferencesComponent::resized()
{
    // At 500 x 300 this gives a = 476, b1 = 240 and b2 = 230: the buttons stand at y 260 with 20
    // pixels between them, and the tabs end at 250. The jmin steps keep the heights from going
    // below 0 in a small window.
    const int a = juce::jmax (0, getWidth() - 24);
    const int b = juce::jmax (0, getHeight() - 40);
    const int b1 = b - juce::jmin (b, 20);
    const int b2 = b1 - juce::jmin (b1, 10);
    okButton.setBounds (a / 2 - 68, b1 + 20, 70, 20);
    cancelButton.setBounds (a / 2 + 22, b1 + 20, 70, 20);
    tabs->setBounds (12, 20, a, b2);
}
} // namespace Corvane::Common
