#pragma once

#include "Bank/VoiceAssignmentSettings.pb.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/DiscreteRange.h"
#include "Parameter/IntParameter.h"
#include "Performance/ProgramChordProcessor.h"

namespace Corvane
{
/** A program's "Voice Assign": poly or mono assignment with its priority and legato, the note
    limit, unison, the program's chord and the hold function with its key range. The program
    stores it as one sub-message. */
class VoiceAssignmentSettings : public ServerObject
{
public:
    /** The values of "Voice Assign Mode". */
    enum Mode : std::int32_t
    {
        poly = 0,
        mono = 1
    };

    /** The settings with their defaults: Poly, "Last" priority, one unison voice, hold off. */
    explicit VoiceAssignmentSettings (const char* name = "Voice Assign");
    /** Removes the chord's notes, then the children. */
    ~VoiceAssignmentSettings() override;

    /** Writes every child in its field; the chord processor and the hold range as sub-messages. */
    void writeToMessage (ZubiProtocolMessage::VoiceAssignmentSettings& message) const;
    /** Reads every child without undo; a missing mono priority reads "Last", and an older
        message's chord-mode flag switches the chord on when it carries older chord notes. */
    void readFromMessage (const ZubiProtocolMessage::VoiceAssignmentSettings& message);

    /** True in Mono, unless the owning performance's chord processor has "Chord Mode" on. */
    bool isMonophonic() const;
    /** Offers "Duo" in "Mono Priority" or takes it away. */
    void setDuoAvailable (bool available);
    /** "Max # of Notes" only while polyphonic; legato and priority only while monophonic. */
    void updateEnablement();

    /** A change of "Voice Assign Mode" re-runs the enablement. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** "Stealing Priority". */
    BoolParameter& getStealingPriority() noexcept { return stealingPriority; }
    /** "Voice Assign Mode". */
    IntParameter& getMode() noexcept { return mode; }
    /** "Single Trigger". */
    BoolParameter& getSingleTrigger() noexcept { return singleTrigger; }
    /** "Max # of Notes" (0: "Dynamic"). */
    IntParameter& getMaxNumNotes() noexcept { return maxNumNotes; }
    /** "Mono Legato". */
    BoolParameter& getMonoLegato() noexcept { return monoLegato; }
    /** "Mono Priority". */
    IntParameter& getMonoPriority() noexcept { return monoPriority; }
    /** "# of Unison Voices". */
    IntParameter& getNumUnisonVoices() noexcept { return numUnisonVoices; }
    /** "Unison Detune" in cents. */
    IntParameter& getUnisonDetune() noexcept { return unisonDetune; }
    /** "Unison Thickness" in percent. */
    IntParameter& getUnisonThickness() noexcept { return unisonThickness; }
    /** "Unison Stereo Spread" in percent. */
    IntParameter& getUnisonStereoSpread() noexcept { return unisonStereoSpread; }
    /** "Chord Processor". */
    ProgramChordProcessor& getChordProcessor() noexcept { return chordProcessor; }
    /** "Hold". */
    BoolParameter& getHold() noexcept { return hold; }
    /** "Hold Range" with "Bottom Key" and "Top Key". */
    DiscreteRange& getHoldRange() noexcept { return holdRange; }

private:
    BoolParameter stealingPriority;
    IntParameter mode;
    BoolParameter singleTrigger;
    IntParameter maxNumNotes;
    BoolParameter monoLegato;
    IntParameter monoPriority;
    IntParameter numUnisonVoices;
    IntParameter unisonDetune;
    IntParameter unisonThickness;
    IntParameter unisonStereoSpread;
    ProgramChordProcessor chordProcessor;
    BoolParameter hold;
    DiscreteRange holdRange { "Hold Range" };
};
} // namespace Corvane
