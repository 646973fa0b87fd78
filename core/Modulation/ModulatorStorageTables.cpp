/*
 * Translates between list positions and stored protobuf numbers through the selection tables, so
 * that the order of a list can differ from the numbers in saved data.
 */
#include "Modulation/ModulatorStorageTables.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

int modulatorKindOf (const zpm::Modulator& message)
{
    return ModulatorStorageTables::modulatorKind.positionFor (message.modulator_type_case());
}

zpm::Modulator::ModulatorTypeCase modulatorCaseFor (int kind)
{
    return static_cast<zpm::Modulator::ModulatorTypeCase> (ModulatorStorageTables::modulatorKind.storedNumberFor (kind));
}

int modulationProcessTypeOf (const zpm::ModulationProcess& message)
{
    return ModulatorStorageTables::modulationProcessType.positionFor (message.modulation_process_type_case());
}

// Unlike a modulator's "Off", position 0 gives a real member, kOff.
zpm::ModulationProcess::ModulationProcessTypeCase modulationProcessCaseFor (int type)
{
    return static_cast<zpm::ModulationProcess::ModulationProcessTypeCase> (
        ModulatorStorageTables::modulationProcessType.storedNumberFor (type));
}

int adsrStartFromPosition (const zpm::ADSR& message)
{
    // Presence must be tested before the value is read, since an absent field means position 1,
    // not the table's fallback 0.
    if (! message.has_start_from())
        return 1;
    return ModulatorStorageTables::adsrStartFrom.positionFor (message.start_from().value());
}
} // namespace Corvane
