#include "TestEffect.h"

#include "TestEffectAlgorithm.h"
#include "TestInstrument.pb.h"

#include "Mixer/WetDryLaw.h"

namespace Corvane::TestInstrument
{
TestEffect::TestEffect (const EffectSlotConfiguration& configuration, const TestEffectAlgorithm& algorithm)
    : ServerObject ("Object"), EffectBase (configuration, false, 50, withEnable | withWetDry), table (*this, algorithm.getRows())
{
}

TestEffect::~TestEffect() = default;

void TestEffect::fillWetDryParams (const ModulationSourceData* voices, EffectBaseAudioRateParams& parameters) const
{
    WetDryLaw::fill (parameters, WetDryLaw::constantSum (getWetDryPosition (voices)));
}

bool TestEffect::writeToBuffer (std::string& bytes)
{
    ZubiProtocolMessage::TestEffectData message;
    writeToEffectCommon (*message.mutable_common());
    table.writeTo (*message.mutable_values());
    return message.SerializeToString (&bytes);
}

bool TestEffect::readFromBuffer (const std::string& bytes)
{
    ZubiProtocolMessage::TestEffectData message;
    if (! message.ParseFromString (bytes))
        return false;
    readFromEffectCommon (message.common());
    table.readFrom (message.values());
    return true;
}

const char* TestEffect::getTypeName() const
{
    return "TestEffectData";
}
} // namespace Corvane::TestInstrument
