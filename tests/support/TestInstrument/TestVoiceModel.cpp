/*
 * Makes patches of the test voice model, rewrites or collects the multisample set inside a patch's
 * stored bytes, and enters the model in the voice model registry. The two functions on stored
 * bytes parse the message directly and build no patch.
 */
#include "TestVoiceModel.h"

#include "TestInstrument.pb.h"
#include "TestVoicePatch.h"
#include "TestVoiceTables.h"

#include "Library/SampleReferenceRemapper.h"
#include "Utility/ReservedUuid.h"
#include "Voice/VoiceModelManager.h"

namespace Corvane::TestInstrument
{
TestVoiceModel::TestVoiceModel() : VoiceModelBase (ReservedUuid::forVoiceModel (typeNumber).toUuid()) {}

std::unique_ptr<ProgramPatchBase> TestVoiceModel::createPatch (Program* program)
{
    // The constructor leaves the patch without a voice, so `initialise` has to follow before the
    // patch is handed out.
    auto patch = std::make_unique<TestVoicePatch> (program, this);
    patch->initialise();
    return patch;
}

int TestVoiceModel::remapPatchSampleReferences (std::string& patchData, const std::map<Uuid, Uuid>& table, std::string& log)
{
    ZubiProtocolMessage::TestVoicePatchData data;
    // Presence is tested before the `mutable_` calls below, which would otherwise add an empty
    // oscillator or set to the message.
    if (! data.ParseFromString (patchData) || ! data.oscillator().has_multi_sample_set())
        return 0;

    const auto changed = SampleReferenceRemapper::remapMultiSampleSetReferences (*data.mutable_oscillator()->mutable_multi_sample_set(), table, log);
    // Serialised into a string of its own, so that a failure leaves `patchData` as it came and
    // answers 0.
    std::string rewritten;
    if (changed == 0 || ! data.SerializeToString (&rewritten))
        return 0;
    patchData = std::move (rewritten);
    return changed;
}

void TestVoiceModel::collectPatchMultiSampleSets (const std::string& patchData, std::vector<ZubiProtocolMessage::MultiSampleSet>& sets)
{
    ZubiProtocolMessage::TestVoicePatchData data;
    if (data.ParseFromString (patchData) && data.oscillator().has_multi_sample_set())
        sets.push_back (data.oscillator().multi_sample_set());
}

std::int32_t TestVoiceModel::registerOnce()
{
    auto& registry = VoiceModelManager::getInstance();
    // Only an index above 0 counts as found, since "Off" comes first.
    if (const auto index = registry.indexOfVoiceModelType (typeNumber); index > 0)
        return index;

    prepareTestVoiceDescriptors();
    registry.registerVoiceModel (std::make_unique<TestVoiceModel>());
    // The new model is the last entry: with "Off" alone before it, the count is 2 and the index 1.
    return registry.getNumVoiceModels() - 1;
}
} // namespace Corvane::TestInstrument
