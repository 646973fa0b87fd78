/*
 * Supplies the model under reserved number 0, whose patches leave createPatch already initialised
 * and owned by the caller.
 */
#include "Performance/VoiceModelOff.h"

#include "Utility/ReservedUuid.h"

namespace Corvane
{
VoiceModelOff::VoiceModelOff()
    : VoiceModelBase (ReservedUuid::forVoiceModel (0).toUuid())
{
}

std::unique_ptr<ProgramPatchBase> VoiceModelOff::createPatch (Program* program)
{
    auto patch = std::make_unique<ProgramPatchOff> (program, this);
    patch->initialise();
    return patch;
}
} // namespace Corvane
