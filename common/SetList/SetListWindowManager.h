#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class ApplicationContext;

/** Keeps the set-list windows. Stand-in: knows whether the instrument is connected and has no
    windows; the set-list editor completes it with its windows and the instrument's selection. */
class SetListWindowManager
{
public:
    /** A manager with no windows. */
    SetListWindowManager (ApplicationContext& context, juce::MenuBarModel* mainMenuModel);
    /** Closes every window. */
    ~SetListWindowManager();

    /** The instrument is connected. */
    void connected();
    /** The instrument is gone: every window closes. */
    void disconnected();
    /** Closes every window. */
    void closeAllWindows();
    /** The number of open windows. */
    int getNumWindows() const noexcept { return 0; }
    /** The name of the open window of an index; empty when there is none. */
    juce::String getWindowName (int) const { return {}; }
    /** Brings the open window of an index to the front; nothing when there is none. */
    void bringWindowToFront (int) {}
    /** Whether the instrument is connected, as last told. */
    bool isConnected() const noexcept { return instrumentConnected; }

private:
    ApplicationContext& context;
    juce::MenuBarModel* mainMenuModel;
    bool instrumentConnected = false;
};
} // namespace Corvane::Common
