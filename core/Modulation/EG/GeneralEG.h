#pragma once

#include "Modulation/EG/EGBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/EG/EG.pb.h"

namespace Corvane
{
/** The four-stage envelope "EG": start level, attack, decay to a break level, slope to a sustain
    level and release to a release level, each stage with its own time and curve. */
class GeneralEG : public StorableServerObject<ZubiProtocolMessage::EG, EGBase, 0>
{
public:
    /** An envelope named `name` resolving its sources in `context`; only `withReleaseLevel`
        shows and stores "Release Level". */
    GeneralEG (ModulationContext* context, std::int32_t tickCount, bool triggerAtNoteOnChild, const char* name, bool bipolarLevels,
               bool withReleaseLevel);

    /** The base's reset, then attack level 100 and the other levels 0. */
    void resetToDefaults() override;

    /** Start level, four stages (time, curve, level) and the trigger. */
    void writeToMessage (ZubiProtocolMessage::EG& message) override;
    /** Resets, then reads; stages the message lacks get time, curve and level 0. */
    void readFromMessage (const ZubiProtocolMessage::EG& message) override;
    /** Writes into the holder's `eg` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `eg` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;

    /** Whether "Release Level" is a child. */
    bool hasReleaseLevel() const noexcept { return withReleaseLevel; }

private:
    const bool withReleaseLevel;
};
} // namespace Corvane
