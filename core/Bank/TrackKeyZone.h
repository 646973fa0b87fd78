#pragma once

#include "Bank/TrackCommon.pb.h"

namespace Corvane
{
/** The plain key range that a track reads its key zone from, with all fades 0, when the stored
    settings lack `key_zone` but still hold the older `key_zone_deprecated`. Null otherwise: the
    track then reads `key_zone`, or resets its zone when neither is stored. */
const ZubiProtocolMessage::DiscreteRange* deprecatedKeyZoneFallback (const ZubiProtocolMessage::TrackCommon& message);
} // namespace Corvane
