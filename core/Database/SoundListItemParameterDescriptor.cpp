/*
 * Makes one descriptor on demand and shares it among the sound list items; creation and
 * destruction take the same mutex, and a destroyed instance clears the pointer so that the next
 * request makes a new one.
 */
#include "Database/SoundListItemParameterDescriptor.h"

#include "Database/SoundDatabase.pb.h"

#include <mutex>

namespace Corvane
{
namespace
{
SoundListItemParameterDescriptor* instance = nullptr;
std::mutex instanceMutex;
} // namespace

SoundListItemParameterDescriptor::SoundListItemParameterDescriptor()
    : DatabaseSelectorParameterDescriptor ("Sound List Item", ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM,
                                           true)
{
}

SoundListItemParameterDescriptor::~SoundListItemParameterDescriptor()
{
    const std::lock_guard lock (instanceMutex);
    if (instance == this)
        instance = nullptr;
}

SoundListItemParameterDescriptor* SoundListItemParameterDescriptor::getInstance()
{
    const std::lock_guard lock (instanceMutex);
    // The constructor runs with the mutex held, so it must not call getInstance itself.
    if (instance == nullptr)
        instance = new SoundListItemParameterDescriptor();
    return instance;
}

// Widens the single program type given to the base constructor to performances.
std::vector<std::int32_t> SoundListItemParameterDescriptor::getAssociatedDatabaseTypes() const
{
    return { ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM,
             ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE };
}
} // namespace Corvane
