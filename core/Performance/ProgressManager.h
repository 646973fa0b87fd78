#pragma once

#include "Object/ServerObject.h"

namespace Corvane
{
class ProgressItem;

/** The "Progress" folder below the instrument's root: its children are the global progress items
    that are running. Items leave it when they are deleted. */
class ProgressManager : public ServerObject
{
public:
    /** Builds the empty folder named "Progress". */
    ProgressManager();

    /** Appends a running item as the last child, telling clients of the new child. */
    void addItem (ProgressItem& item);
};

} // namespace Corvane
