/*
 * Shows a missing reading, held as a negative number, as 0.
 */
#include "Engine/CpuTemperatureMeter.h"

namespace Corvane
{
void CpuTemperatureMeter::prepareTick()
{
    if (getPending() < 0)
        setPending (0);
}
} // namespace Corvane
