/*
 * Keeps no state, so a mode given to the setter never changes the getter's answer.
 */
#include "System/InstrumentPlatform.h"

namespace Corvane
{
void InstrumentPlatform::setUsbGadgetMode (std::int32_t) noexcept {}

std::int32_t InstrumentPlatform::getUsbGadgetMode() noexcept
{
    return 1;
}

void InstrumentPlatform::refreshNetworkAddress() noexcept {}
} // namespace Corvane
