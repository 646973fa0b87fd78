#pragma once

#include "Library/DatabaseObject.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"
#include "Voice/Piano/RVXFilter.h"
#include "Voice/Piano/RvxAmpEG.h"
#include "Voice/Piano/RvxDamperNoiseOsc.h"
#include "Voice/Piano/RvxOsc.h"
#include "Voice/VoiceAmp/RvxVoiceAmp.h"
#include "Voice/VoiceModulators.h"

#include <array>

namespace Corvane
{
/** The parameters of the piano voice model, stored as a sound object of its own: voice
    modulators, oscillators and damper noise, string resonance levels, filter, amp and amp
    envelope, keybed and the trims. Every piano type is in one process-wide registry and is
    enabled only while piano-type editing is. */
class RvxPianoType : public StorableServerObject<ZubiProtocolMessage::RvxPianoType, DatabaseObject<ServerObject>, 1>, public VoiceModulators
{
public:
    /** String resonance levels. */
    static constexpr std::int32_t numStringResonanceLevels = 17;
    /** "Last Note With Damper" when the stored data has none. */
    static constexpr std::int32_t defaultLastNoteWithDamper = 91;

    /** Builds the children in the patch's modulation context and registers the piano type. */
    explicit RvxPianoType (ModulationContext* patchContext);
    /** Leaves the registry, then destroys the children. */
    ~RvxPianoType() override;

    /** The piano type's own modulation context. */
    ModulationContext* getModulationContext() const override;
    /** DATA_TYPE_PIANO_TYPE. */
    const std::int32_t* getDatabaseDataTypes() const override;

    /** Writes the voice modulators, the sub-objects and every parameter. */
    void writeToMessage (ZubiProtocolMessage::RvxPianoType& message) override;
    /** Reads them; a missing last damper note reads 91 and missing resonance levels 100. */
    void readFromMessage (const ZubiProtocolMessage::RvxPianoType& message) override;

    /** Enables or disables every piano type (in list order) when the flag changes. */
    static void setPianoTypeEditEnabled (bool enabled);
    /** Whether piano-type editing is enabled. */
    static bool isPianoTypeEditEnabled();
    /** How many piano types are alive. */
    static std::int32_t getNumRegistered();

    /** "Piano Osc". */
    RvxOsc& getPianoOsc() noexcept { return pianoOsc; }
    /** "Resonance Osc". */
    RvxOsc& getResonanceOsc() noexcept { return resonanceOsc; }
    /** "Note Release Osc". */
    RvxOsc& getNoteReleaseOsc() noexcept { return noteReleaseOsc; }
    /** "Mechanical Noise Osc". */
    PcmOsc& getMechanicalNoiseOsc() noexcept { return mechanicalNoiseOsc; }
    /** "Damper Noise Osc". */
    RvxDamperNoiseOsc& getDamperNoiseOsc() noexcept { return damperNoise; }
    /** "String Resonance Levels" entry `index` (0..16). */
    IntParameter& getStringResonanceLevel (std::int32_t index) { return stringLevels.at (static_cast<std::size_t> (index)); }
    /** "Filter". */
    RVXFilter& getFilter() noexcept { return filter; }
    /** "Amp". */
    RvxVoiceAmp& getAmp() noexcept { return amp; }
    /** "Amp EG". */
    RvxAmpEG& getAmpEG() noexcept { return ampEG; }
    /** A child parameter by name, or null. */
    IntParameter* findParameter (const char* name);

private:
    RvxOsc pianoOsc;
    RvxOsc resonanceOsc;
    RvxOsc noteReleaseOsc;
    PcmOsc mechanicalNoiseOsc { "Mechanical Noise Osc" };
    RvxDamperNoiseOsc damperNoise;
    ServerObject stringLevelGroup { "String Resonance Levels" };
    std::array<IntParameter, numStringResonanceLevels> stringLevels;
    RVXFilter filter;
    RvxVoiceAmp amp;
    RvxAmpEG ampEG;
    IntParameter keybedSize;
    IntParameter resonanceAttack;
    IntParameter resonanceRelease;
    IntParameter repedalScale;
    IntParameter damperResonanceTrim;
    IntParameter mechanicalNoiseTrim;
    IntParameter noteReleaseTrim;
    IntParameter damperDownNoiseTrim;
    IntParameter damperUpNoiseTrim;
    IntParameter damperResonanceTrimUnaCorda;
    IntParameter noteReleaseTrimUnaCorda;
    IntParameter lastNoteWithDamper;
    IntParameter outputSelect;
};
} // namespace Corvane
