#include "Mixer/EffectCommonOfEffect.h"

#include "SubRate/Fx/EffectSkeleton.pb.h"

namespace Corvane
{
std::unique_ptr<ZubiProtocolMessage::EffectCommon> effectCommonOfEffect (const ZubiProtocolMessage::Effect& effect)
{
    return effectCommonOfEffectData (effect.data());
}

std::unique_ptr<ZubiProtocolMessage::EffectCommon> effectCommonOfEffectData (std::string_view data)
{
    ZubiProtocolMessage::EffectSkeleton skeleton;
    if (! skeleton.ParseFromArray (data.data(), static_cast<int> (data.size())))
        return nullptr;

    // Reading an absent `common` gives the default instance, so this also covers that case.
    return std::make_unique<ZubiProtocolMessage::EffectCommon> (skeleton.common());
}
} // namespace Corvane
