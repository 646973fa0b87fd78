#pragma once

#include "SubRate/Fx/Effect.pb.h"
#include "SubRate/Fx/EffectCommon.pb.h"

#include <memory>
#include <string_view>

namespace Corvane
{
/** The common part (enable, wet/dry) of an insert effect's stored data, read without knowing the
    algorithm's own message: the data is parsed as an EffectSkeleton. Returns a new copy of its
    `common`, or an empty EffectCommon when the data has none; nullptr when the data does not
    parse. The caller owns the result. */
std::unique_ptr<ZubiProtocolMessage::EffectCommon> effectCommonOfEffect (const ZubiProtocolMessage::Effect& effect);

/** The same for an algorithm's serialized data taken directly. */
std::unique_ptr<ZubiProtocolMessage::EffectCommon> effectCommonOfEffectData (std::string_view data);
} // namespace Corvane
