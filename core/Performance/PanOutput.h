#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "SubRate/Components/PanOutput/PanOutput.pb.h"
#include "Storage/StorableServerObject.h"

#include <array>

namespace Corvane
{
class SoundingVoiceVector;

/** The output stage of a patch: "Level", optionally "Random Pan", "Pan", "Mute" and "Solo", with
    the gain and equal-power pan of its voices and the rule that spreads unison voices. */
class PanOutput : public StorableServerObject<ZubiProtocolMessage::PanOutput, ServerObject, 0>
{
public:
    /** Four gain coefficients: left to left, left to right, right to left, right to right. */
    using Coefficients = std::array<float, 4>;

    /** An output named `name` (not copied); "Random Pan" is a child only when `withRandomPan`. */
    PanOutput (const char* name, bool withRandomPan);
    /** Removes the children. */
    ~PanOutput() override;

    /** "PanOutput". */
    const char* getTypeName() const override { return "PanOutput"; }
    /** "Pan" is enabled while "Random Pan" is off. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Writes the children with their modulations; "Random Pan" only while it is a child. */
    void writeToMessage (ZubiProtocolMessage::PanOutput& message) override;
    /** Reads them back without undo; absent fields read their defaults. */
    void readFromMessage (const ZubiProtocolMessage::PanOutput& message) override;
    /** Removes every modulation of the five parameters (change type 2). */
    void clearModulations();

    /** The equal-power pan law: pan -1..+1 (clamped) and gain g. A mono source (channel mode
        other than 1) gives {g cos x, g sin x, 0, 0} with x = (p + 1) / 2 quarter turns; a stereo
        source moves one input towards the other side. */
    static Coefficients panLaw (float pan, float gain, std::int32_t channelMode) noexcept;

    /** Gains and coefficients of the four lanes of `voices`, written only into the lanes whose bit
        is set in `laneMask`: random pan or "Pan" plus the lane's spread, "Level" times the lane's
        note gain, silenced when the output is not active, by "Solo" while a solo is in force, or
        by "Mute". */
    void computeVoiceGains4 (const SoundingVoiceVector* voices, std::array<float, 4>& gains, std::array<Coefficients, 4>& matrix,
                             std::int32_t channelMode, bool active, bool soloInForce, std::uint32_t laneMask) const;
    /** The gain and coefficients of one voice from "Level" and "Pan" alone (no random pan or spread). */
    float computeVoiceGain (const SoundingVoiceVector* voices, Coefficients& coefficients, std::int32_t channelMode, bool active,
                            bool soloInForce) const;
    /** The vector's per-lane spread amounts times `sides`; 0 without a vector. */
    static std::array<float, 4> getSpreadOffsets (const SoundingVoiceVector* voices, const std::array<float, 4>& sides) noexcept;
    /** -1, 0 or +1: the side of unison voice j of n (0 for fewer than two; the middle one of an odd
        count is 0, and the sides alternate from -1 with the parity turned after the middle). */
    static std::int32_t getUnisonSide (std::int32_t voiceIndex, std::int32_t voiceCount) noexcept;

    /** True when "Random Pan" is a child. */
    bool hasRandomPan() const noexcept { return withRandomPan; }
    /** "Level" in tenths of a dB. */
    IntParameter& getLevel() noexcept { return level; }
    /** "Random Pan". */
    BoolParameter& getRandomPan() noexcept { return randomPan; }
    /** "Pan", -100..+100. */
    IntParameter& getPan() noexcept { return pan; }
    /** "Mute". */
    BoolParameter& getMute() noexcept { return mute; }
    /** "Solo". */
    BoolParameter& getSolo() noexcept { return solo; }

private:
    const bool withRandomPan;
    IntParameter level;
    BoolParameter randomPan;
    IntParameter pan;
    BoolParameter mute;
    BoolParameter solo;
};
} // namespace Corvane
