#pragma once

#include "Bank/VoiceVariationSettings.pb.h"
#include "Parameter/IntParameter.h"

namespace Corvane
{
/** A patch's "Voice Variation": how strongly the per-voice random variation acts on the patch as
    a whole and on its pitch, filter, oscillator, envelope, LFO and portamento, in percent. */
class VoiceVariationSettings : public ServerObject
{
public:
    /** The group with its defaults: Master 50, LFO 0, the others 100. */
    VoiceVariationSettings();
    /** Removes the children. */
    ~VoiceVariationSettings() override;

    /** Writes every percentage with its modulations. */
    void writeToMessage (ZubiProtocolMessage::VoiceVariationSettings& message) const;
    /** Reads them back without undo; Pitch and LFO, which older data lacks, read 100 then. */
    void readFromMessage (const ZubiProtocolMessage::VoiceVariationSettings& message);

    /** "Master". */
    IntParameter& getMaster() noexcept { return master; }
    /** "Pitch". */
    IntParameter& getPitch() noexcept { return pitch; }
    /** "Filter". */
    IntParameter& getFilter() noexcept { return filter; }
    /** "Oscillator". */
    IntParameter& getOscillator() noexcept { return oscillator; }
    /** "Envelope". */
    IntParameter& getEnvelope() noexcept { return envelope; }
    /** "LFO". */
    IntParameter& getLfo() noexcept { return lfo; }
    /** "Portamento". */
    IntParameter& getPortamento() noexcept { return portamento; }

private:
    IntParameter master;
    IntParameter pitch;
    IntParameter filter;
    IntParameter oscillator;
    IntParameter envelope;
    IntParameter lfo;
    IntParameter portamento;
};
} // namespace Corvane
