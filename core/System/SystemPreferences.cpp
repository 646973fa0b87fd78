#include "System/SystemPreferences.h"

namespace Corvane
{
ZubiProtocolMessage::SystemPreferences SystemPreferences::getValues() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return values;
}

void SystemPreferences::setValues (const ZubiProtocolMessage::SystemPreferences& newValues)
{
    std::function<void()> listener;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        values = newValues;
        listener = changeListener;
    }
    if (listener && ! isRestoring())
        listener();
}

void SystemPreferences::setChangeListener (std::function<void()> listener)
{
    const std::lock_guard<std::mutex> lock (mutex);
    changeListener = std::move (listener);
}

void SystemPreferences::writeToMessage (ZubiProtocolMessage::SystemPreferences& message)
{
    const std::lock_guard<std::mutex> lock (mutex);
    message = values;
}

void SystemPreferences::readFromMessage (const ZubiProtocolMessage::SystemPreferences& message)
{
    const std::lock_guard<std::mutex> lock (mutex);
    values = message;
}
} // namespace Corvane
