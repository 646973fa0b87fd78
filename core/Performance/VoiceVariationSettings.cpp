/*
 * Holds seven percentages that share one modulatable percent descriptor and moves them to and from
 * a protobuf message as floats. The constructor's defaults serve new objects, while reading has
 * its own fallback for two fields that a message may lack. The two sets of values differ on
 * purpose for LFO.
 */
#include "Performance/VoiceVariationSettings.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"

namespace Corvane
{
VoiceVariationSettings::VoiceVariationSettings() : ServerObject ("Voice Variation")
{
    auto* descriptor = &GenericDescriptors::percentUnsignedModulatable();
    addParameter (master, "Master", descriptor, Value::makeInt (50), 1);
    addParameter (pitch, "Pitch", descriptor, Value::makeInt (100), 1);
    addParameter (filter, "Filter", descriptor, Value::makeInt (100), 1);
    addParameter (oscillator, "Oscillator", descriptor, Value::makeInt (100), 1);
    addParameter (envelope, "Envelope", descriptor, Value::makeInt (100), 1);
    // A new object starts without LFO variation, but a message lacking the LFO field reads as 100,
    // so changing this default does not alter how older data loads.
    addParameter (lfo, "LFO", descriptor, Value::makeInt (0), 1);
    addParameter (portamento, "Portamento", descriptor, Value::makeInt (100), 1);
}

// The parameters are members and go before the base class does, so the child list has to let go of
// them first.
VoiceVariationSettings::~VoiceVariationSettings() { removeChildren (0, getNumChildren(), false); }

void VoiceVariationSettings::writeToMessage (ZubiProtocolMessage::VoiceVariationSettings& message) const
{
    // Writing creates every field, even for a value of 0, so an LFO of 0 is present in the message
    // and reads back as 0 rather than 100.
    master.writeToFloatParameterMessage (*message.mutable_master_percent());
    pitch.writeToFloatParameterMessage (*message.mutable_pitch_percent());
    filter.writeToFloatParameterMessage (*message.mutable_filter_percent());
    oscillator.writeToFloatParameterMessage (*message.mutable_oscillator_percent());
    envelope.writeToFloatParameterMessage (*message.mutable_envelope_percent());
    lfo.writeToFloatParameterMessage (*message.mutable_lfo_percent());
    portamento.writeToFloatParameterMessage (*message.mutable_portamento_percent());
}

void VoiceVariationSettings::readFromMessage (const ZubiProtocolMessage::VoiceVariationSettings& message)
{
    // True when the parent message has no such sub-message, since protobuf then returns its shared
    // default instance.
    const bool isDefault = &message == &ZubiProtocolMessage::VoiceVariationSettings::default_instance();
    // Data written before these two existed meant full pitch and LFO variation.
    const auto readOrFull = [isDefault] (IntParameter& parameter, bool present, const ZubiProtocolMessage::FloatParameter& field)
    {
        if (isDefault || ! present)
        {
            parameter.setValue (Value::makeInt (100), ChangeType::direct);
            // Removes children left from earlier data, which would otherwise stay on the fallback
            // value.
            parameter.setNumChildren (0);
        }
        else
        {
            parameter.readFromFloatParameterMessage (field);
        }
    };

    master.readFromFloatParameterMessage (message.master_percent());
    // Presence is passed separately because the field accessor returns a default message when the
    // field is missing, which looks the same as a stored one.
    readOrFull (pitch, message.has_pitch_percent(), message.pitch_percent());
    filter.readFromFloatParameterMessage (message.filter_percent());
    oscillator.readFromFloatParameterMessage (message.oscillator_percent());
    envelope.readFromFloatParameterMessage (message.envelope_percent());
    readOrFull (lfo, message.has_lfo_percent(), message.lfo_percent());
    portamento.readFromFloatParameterMessage (message.portamento_percent());
}
} // namespace Corvane
