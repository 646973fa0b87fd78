#pragma once

#include "Engine/SystemPreferences.pb.h"
#include "Object/StorableObjectBase.h"
#include "Storage/TypedStorableObjectBase.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace Corvane
{
/** The instrument's preferences "System Preferences", stored as one message.

    Stand-in: it keeps the stored message and tells of changes; the system-root issue completes
    it as the object with its parameters and debug settings. */
class SystemPreferences : public TypedStorableObjectBase<ZubiProtocolMessage::SystemPreferences, StorableObjectBase>
{
public:
    /** Preferences with the message's defaults. */
    SystemPreferences() = default;

    /** A copy of the stored values. */
    ZubiProtocolMessage::SystemPreferences getValues() const;

    /** Replaces the stored values and tells the change listener. */
    void setValues (const ZubiProtocolMessage::SystemPreferences& values);

    /** Sets the function called after each change (empty: none). */
    void setChangeListener (std::function<void()> listener);

    /** True while the values are being read from a file. */
    bool isRestoring() const noexcept { return restoring.load(); }

    /** Marks the values as being read from a file (or not). */
    void setRestoring (bool isBeingRestored) noexcept { restoring.store (isBeingRestored); }

    /** Fills the message from the stored values. */
    void writeToMessage (ZubiProtocolMessage::SystemPreferences& message) override;

    /** Takes the stored values from the message. */
    void readFromMessage (const ZubiProtocolMessage::SystemPreferences& message) override;

private:
    mutable std::mutex mutex;
    ZubiProtocolMessage::SystemPreferences values;
    std::function<void()> changeListener;
    std::atomic<bool> restoring { false };
};
} // namespace Corvane
