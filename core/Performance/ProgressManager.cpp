/*
 * Makes the server object named "Progress" and appends progress items as its children.
 */
#include "Performance/ProgressManager.h"

#include "Performance/ProgressItem.h"

namespace Corvane
{

ProgressManager::ProgressManager()
    : ServerObject ("Progress")
{
}

void ProgressManager::addItem (ProgressItem& item)
{
    addChild (&item);
}

} // namespace Corvane
