#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Corvane::Common
{
class ApplicationContext;
class SetListComponent;
class SetListWindowManager;

/** The top-level window of one set-list editor. It keeps its position and size in the settings
    under "SetListWindow" + the number of windows open when it was made. */
class SetListWindow : public juce::DocumentWindow
{
public:
    /** A visible 600 × 600 window (at least 500 × 500) holding the manager's editor for the set
        list of a row id; without saved state it stands 25 × n pixels below and right of the
        centre, n being the number of windows already open. */
    SetListWindow (ApplicationContext& context, SetListWindowManager& manager, juce::MenuBarModel* menuBarModel, std::int64_t rowId);
    /** Stores the window state, removes the menu bar and deletes the editor. */
    ~SetListWindow() override;

    /** Asks the manager to close the window after the current event. */
    void closeButtonPressed() override;

    /** The editor. */
    SetListComponent& getEditor() const;
    /** The manager that owns the window. */
    SetListWindowManager& getManager() const noexcept { return manager; }
    /** The settings key of the window state. */
    const juce::String& getStateKey() const noexcept { return stateKey; }

private:
    juce::String stateKey;
    ApplicationContext& context;
    SetListWindowManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetListWindow)
};
} // namespace Corvane::Common
