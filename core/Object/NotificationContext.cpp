#include "Object/NotificationContext.h"

namespace Corvane
{
NotificationContext& NotificationContext::getProcessWide()
{
    // Never destroyed: objects outside any product may die during static destruction.
    static auto* context = new NotificationContext();
    return *context;
}
} // namespace Corvane
