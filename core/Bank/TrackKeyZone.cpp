#include "TrackKeyZone.h"

// The older key zone is read here on purpose, so that the model never touches the deprecated field.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Corvane
{
const ZubiProtocolMessage::DiscreteRange* deprecatedKeyZoneFallback (const ZubiProtocolMessage::TrackCommon& message)
{
    if (message.has_key_zone() || ! message.has_key_zone_deprecated())
        return nullptr;
    return &message.key_zone_deprecated();
}
} // namespace Corvane
