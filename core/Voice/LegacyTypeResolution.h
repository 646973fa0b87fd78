#pragma once

#include "Utility/Uuid.h"

#include <string>

namespace ZubiProtocolMessage
{
class Effect;
class VoiceModelPatch;
} // namespace ZubiProtocolMessage

namespace Corvane
{
/** The voice model type UUID of a stored patch: its type_uuid, or for the older layout (empty
    type_uuid) the reserved voice-model UUID picked by its first legacy field (type 0 without one). */
Uuid voiceModelTypeUuidFromMessage (const ZubiProtocolMessage::VoiceModelPatch& message);

/** The model's data of a stored patch: `data`, or for the older layout the bytes of its first
    legacy field (empty without one). */
std::string voiceModelPatchData (const ZubiProtocolMessage::VoiceModelPatch& message);

/** The algorithm type UUID of a stored effect, resolved like the patch's with the effect table. */
Uuid effectTypeUuidFromMessage (const ZubiProtocolMessage::Effect& message);

/** The algorithm's data of a stored effect, resolved like the patch's with the effect table. */
std::string effectData (const ZubiProtocolMessage::Effect& message);
} // namespace Corvane
