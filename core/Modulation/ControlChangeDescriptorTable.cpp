/*
 * Fills the shared table of controller defaults; controllers not set in the constructor keep
 * zeros.
 */
#include "Modulation/ControlChangeDescriptorTable.h"

namespace Corvane
{

ControlChangeDescriptorTable::ControlChangeDescriptorTable()
{
    entries[7] = { 127, 1.0f, 1.0f };
    // 64 is the middle of 0..127, hence 0.5 unipolar and 0 bipolar.
    entries[10] = { 64, 0.5f, 0.0f };
    entries[11] = { 127, 1.0f, 1.0f };
    entries[16] = { 64, 0.0f, 0.0f };
    entries[17] = { 64, 0.0f, 0.0f };
}

const ControlChangeDescriptorTable& ControlChangeDescriptorTable::getInstance()
{
    static const ControlChangeDescriptorTable table;
    return table;
}

ControlChangeDescriptorTable::Entry ControlChangeDescriptorTable::getEntry (std::int32_t controller) const noexcept
{
    // Out-of-range numbers, negative ones included, give an all-zero entry.
    return controller >= 0 && controller < 128 ? entries[static_cast<std::size_t> (controller)] : Entry {};
}

} // namespace Corvane
