#pragma once

#include <cstdint>

namespace Corvane
{
/** The hooks of the instrument's operating system that the system preferences use. This system
    runs on no such device: the setter and the refresh do nothing, the getter answers "NCM". */
class InstrumentPlatform
{
public:
    /** Hands the USB gadget mode (list index) to the operating system; does nothing here. */
    static void setUsbGadgetMode (std::int32_t mode) noexcept;
    /** The USB gadget mode in use: 1 ("NCM") here. */
    static std::int32_t getUsbGadgetMode() noexcept;
    /** Reads the network address again; does nothing here. */
    static void refreshNetworkAddress() noexcept;
};
} // namespace Corvane
