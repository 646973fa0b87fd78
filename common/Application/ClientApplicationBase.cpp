/*
 * Finds the running application and returns null when it is of another type.
 */
#include "common/Application/ClientApplicationBase.h"

namespace Corvane::Common
{
ClientApplicationBase* ClientApplicationBase::getRunningApplication()
{
    return dynamic_cast<ClientApplicationBase*> (juce::JUCEApplicationBase::getInstance());
}
} // namespace Corvane::Common
