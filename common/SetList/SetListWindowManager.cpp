#include "common/SetList/SetListWindowManager.h"

namespace Corvane::Common
{
SetListWindowManager::SetListWindowManager (ApplicationContext& applicationContext, juce::MenuBarModel* menuModel)
    : context (applicationContext), mainMenuModel (menuModel)
{
}

SetListWindowManager::~SetListWindowManager()
{
    disconnected();
}

void SetListWindowManager::connected()
{
    instrumentConnected = true;
}

void SetListWindowManager::disconnected()
{
    closeAllWindows();
    instrumentConnected = false;
}

void SetListWindowManager::closeAllWindows()
{
}
} // namespace Corvane::Common
