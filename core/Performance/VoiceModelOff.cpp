#include "Performance/VoiceModelOff.h"

#include "Utility/ReservedUuid.h"

namespace Corvane
{
VoiceModelOff::VoiceModelOff()
    : VoiceModelBase (ReservedUuid::forVoiceModel (0).toUuid())
{
}
} // namespace Corvane
