#include "TestVoiceModel.h"

#include "TestVoicePatch.h"
#include "TestVoiceTables.h"

#include "Utility/ReservedUuid.h"
#include "Voice/VoiceModelManager.h"

namespace Corvane::TestInstrument
{
TestVoiceModel::TestVoiceModel() : VoiceModelBase (ReservedUuid::forVoiceModel (typeNumber).toUuid()) {}

std::unique_ptr<ProgramPatchBase> TestVoiceModel::createPatch (Program* program)
{
    auto patch = std::make_unique<TestVoicePatch> (program, this);
    patch->initialise();
    return patch;
}

std::int32_t TestVoiceModel::registerOnce()
{
    auto& registry = VoiceModelManager::getInstance();
    if (const auto index = registry.indexOfVoiceModelType (typeNumber); index > 0)
        return index;

    prepareTestVoiceDescriptors();
    registry.registerVoiceModel (std::make_unique<TestVoiceModel>());
    return registry.getNumVoiceModels() - 1;
}
} // namespace Corvane::TestInstrument
