#include "TestVoicePatch.h"

#include "TestInstrument.pb.h"

namespace Corvane::TestInstrument
{
namespace
{
ModulationSource::Lanes silent (const ModulationSourceData&, std::int32_t) { return {}; }
} // namespace

TestVoicePatch::TestVoicePatch (Program* program, VoiceModelBase* model)
    : ProgramPatchBase (program, model, true),
      voiceModelSources { { { "Amp Env", &silent }, { "Step Seq Lane", &silent }, { "Step Pulse", &silent } } }
{
}

TestVoicePatch::~TestVoicePatch()
{
    if (voice != nullptr)
        if (const auto at = indexOfChild (voice.get()); at >= 0)
            removeChildren (at, 1, false);
    voice.reset();
}

void TestVoicePatch::initialise()
{
    ProgramPatchBase::initialise();
    voice = std::make_unique<TestVoice> (*this, *this);
    addChild (voice.get());
}

void TestVoicePatch::detachSampleData()
{
    if (voice != nullptr)
        voice->getOscillator().detachSampleData();
}

void TestVoicePatch::reattachSampleData()
{
    if (voice != nullptr)
        voice->getOscillator().reattachSampleData();
}

std::int32_t TestVoicePatch::getNumVoiceModelModulators() const
{
    return static_cast<std::int32_t> (voiceModelSources.size());
}

ModulationSource* TestVoicePatch::getVoiceModelModulator (std::int32_t index, std::int32_t output) const
{
    if (index < 0 || index >= getNumVoiceModelModulators() || output != 0)
        return nullptr;
    return &voiceModelSources[static_cast<std::size_t> (index)];
}

const char* TestVoicePatch::getTypeName() const
{
    return "TestVoicePatchData";
}

bool TestVoicePatch::writeToBuffer (std::string& bytes)
{
    ZubiProtocolMessage::TestVoicePatchData message;
    writeCommonToMessage (message);
    if (voice != nullptr)
        voice->writeTo (message);
    return message.SerializeToString (&bytes);
}

bool TestVoicePatch::readFromBuffer (const std::string& bytes)
{
    ZubiProtocolMessage::TestVoicePatchData message;
    if (! message.ParseFromString (bytes))
        return false;
    readCommonFromMessage (message);
    if (voice != nullptr)
        voice->readFrom (message);
    return true;
}
} // namespace Corvane::TestInstrument
