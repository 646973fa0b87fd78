#pragma once

#include "common/Application/ApplicationBase.h"

namespace Corvane::Common
{
/** An application that connects to an instrument: connection events reach its message thread as
    `InternalMessage`s. */
class ClientApplicationBase : public ApplicationBase
{
public:
    /** A connection event: its code and a text. */
    class InternalMessage : public juce::Message
    {
    public:
        /** A message of code with text. */
        InternalMessage (int messageCode, const juce::String& messageText) : code (messageCode), text (messageText) {}

        const int code;
        const juce::String text;
    };

    using ApplicationBase::ApplicationBase;

    /** The running application if it connects to instruments, else null. */
    static ClientApplicationBase* getRunningApplication();

    /** The number of instruments the discovery lists. */
    virtual int getNumDiscoveredDevices() const = 0;
};
} // namespace Corvane::Common
