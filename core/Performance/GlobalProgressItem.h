#pragma once

#include "Performance/ProgressItem.h"

namespace Corvane
{
class Context;

/** A progress item that hangs itself under the root's "Progress" folder, so that clients find
    every running operation in one place. It joins the folder only when progress reporting is
    enabled at its construction; otherwise it exists for its owner alone. */
class GlobalProgressItem : public ProgressItem
{
public:
    /** Builds the item and, when progress reporting is enabled, appends it to the context's
        "Progress" folder, which clients see as a child added. */
    GlobalProgressItem (Context& context, const char* name, std::int64_t totalSteps);

    /** Turns progress reporting for items built from now on on or off ("Enable Progress";
        off at start). Running items keep their place. */
    static void setReportingEnabled (bool enabled) noexcept;

    /** Whether items built now join the "Progress" folder. */
    static bool isReportingEnabled() noexcept;
};

} // namespace Corvane
