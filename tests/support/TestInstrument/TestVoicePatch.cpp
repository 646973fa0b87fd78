#include "TestVoicePatch.h"

#include "TestInstrument.pb.h"

namespace Corvane::TestInstrument
{
TestVoicePatch::TestVoicePatch (Program* program, VoiceModelBase* model) : ProgramPatchBase (program, model, true) {}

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
    voice = std::make_unique<TestVoice> (*this);
    addChild (voice.get());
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
