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
    /** Whether the instrument is connected, as last told. */
    bool isConnected() const noexcept { return instrumentConnected; }

private:
    ApplicationContext& context;
    juce::MenuBarModel* mainMenuModel;
    bool instrumentConnected = false;
};
} // namespace Corvane::Common
