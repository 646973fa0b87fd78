#include "Mixer/DynamicTrack.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Mixer/MixerChoiceLists.h"
#include "Bank/AudioTrack.pb.h"
#include "Bank/AuxTrack.pb.h"
#include "Bank/InstrumentTrack.pb.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"

namespace Corvane
{
DynamicTrack::DynamicTrack (const char* name) : StorableServerObject (name)
{
    registerNameAndTypeParameters (&GenericDescriptors::nameString(), &PerformanceDescriptors::trackType(), off);
    applyDefaultName();
}

DynamicTrack::~DynamicTrack() = default;

TrackKind* DynamicTrack::createTypedObject (std::int32_t type)
{
    return new TrackKind (type < off || type > aux ? off : type);
}

std::string DynamicTrack::getDefaultName() const
{
    auto name = typeParameter.getTextForValue (typeParameter.getValue()) + " Track";
    const auto* list = getParentObject();
    if (list == nullptr)
        return name;

    // Numbered among the tracks of the same type, counting up to this one.
    std::int32_t number = 0;
    for (std::int32_t i = 0; i < list->getNumChildren(); ++i)
    {
        const auto* track = dynamic_cast<const DynamicTrack*> (list->getChild (i));
        if (track != nullptr && track->getType() == getType())
            ++number;
        if (track == this)
            break;
    }
    return name + " " + std::to_string (number);
}

void DynamicTrack::readTypeFromMessage (const ZubiProtocolMessage::Track& message)
{
    std::int32_t type = off;

    switch (message.track_type_case())
    {
        case ZubiProtocolMessage::Track::kInstrumentTrack: type = instrument; break;
        case ZubiProtocolMessage::Track::kAudioTrack: type = audio; break;
        case ZubiProtocolMessage::Track::kAuxTrack: type = aux; break;
        default: break;
    }

    typeParameter.setValue (Value::makeInt (type), 2);
}

void DynamicTrack::writeToMessage (ZubiProtocolMessage::Track& message)
{
    message.set_name (nameParameter.getStoredValue());

    auto* track = getTypedObject();
    switch (getType())
    {
        case instrument: track->writeCommonToMessage (*message.mutable_instrument_track()->mutable_common()); break;
        case audio: track->writeCommonToMessage (*message.mutable_audio_track()->mutable_common()); break;
        case aux: track->writeCommonToMessage (*message.mutable_aux_track()->mutable_common()); break;
        default: break;
    }
}

void DynamicTrack::readFromMessage (const ZubiProtocolMessage::Track& message)
{
    readTypeFromMessage (message);
    nameParameter.setValue (Value::makeText (message.name()), 2);

    // Another kind's body reads as the default settings.
    const auto* common = &ZubiProtocolMessage::TrackCommon::default_instance();
    if (getType() == instrument && message.has_instrument_track())
        common = &message.instrument_track().common();
    else if (getType() == audio && message.has_audio_track())
        common = &message.audio_track().common();
    else if (getType() == aux && message.has_aux_track())
        common = &message.aux_track().common();
    if (getType() != off)
        getTypedObject()->readCommonFromMessage (*common);
}
} // namespace Corvane
