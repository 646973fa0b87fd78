#include "Modulation/ModulatorOff.h"

#include <new>

namespace Corvane
{
namespace
{
// The base block is only ever built in place and has no public destructor of its own.
class OffBlock : public ModulatorBaseSubRateParams
{
};
} // namespace

ModulatorOff::ModulatorOff() : ModulatorBase ("Off", 1) {}

ModulatorBaseSubRateParams* ModulatorOff::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<OffBlock> (storage); }
const char* ModulatorOff::getModulatorTypeName() const { return "Off"; }
std::int32_t ModulatorOff::getKind() const { return 0; }
void ModulatorOff::process (const ModulationSourceData&, ModulatorBaseSubRateParams&, const Mask&) {}
bool ModulatorOff::startLane (const ModulationSourceData&, ModulatorBaseSubRateParams&, std::int32_t) { return true; }
bool ModulatorOff::isActive (const ModulationSourceData&) const { return false; }
std::int32_t ModulatorOff::getFixedCost() const { return 0; }
} // namespace Corvane
