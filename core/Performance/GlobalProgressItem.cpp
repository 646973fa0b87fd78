/*
 * Adds a progress item to its context's progress manager during construction, provided a
 * process-wide switch is on.
 */
#include "Performance/GlobalProgressItem.h"

#include "Performance/ProgressManager.h"
#include "System/Context.h"

#include <atomic>

namespace Corvane
{
namespace
{
// One switch for all contexts, atomic so that it can change while another thread builds items.
std::atomic<bool> reportingEnabled { false };
} // namespace

GlobalProgressItem::GlobalProgressItem (Context& context, const char* name, std::int64_t totalSteps)
    : ProgressItem (name, totalSteps)
{
    if (isReportingEnabled())
        context.getProgressManager().addItem (*this);
}

void GlobalProgressItem::setReportingEnabled (bool enabled) noexcept
{
    reportingEnabled.store (enabled);
}

bool GlobalProgressItem::isReportingEnabled() noexcept
{
    return reportingEnabled.load();
}

} // namespace Corvane
