#pragma once

#include "Bank/MixerMidiControl.pb.h"
#include "Parameter/BoolParameter.h"

namespace Corvane
{
/** The switches that let MIDI controllers act on a mixer channel: "Enable CC#7" (volume),
    "Enable CC#10" (pan; only when built with it) and "Enable CC#11" (expression). Its owner
    stores it as a sub-message; the channel's gain and pan computation applies it. */
class MixerMidiControl : public ServerObject
{
public:
    /** A control named `name` (not copied), with or without the CC#10 switch, every switch at
        `defaultValue`. */
    MixerMidiControl (const char* name, bool withCC10, bool defaultValue);
    /** Removes the switches. */
    ~MixerMidiControl() override;

    /** Writes the switches (CC#10 only when it is a child). */
    void writeToMessage (ZubiProtocolMessage::MixerMidiControl& message) const;
    /** Reads each switch present in a non-default message; the others take the default. */
    void readFromMessage (const ZubiProtocolMessage::MixerMidiControl& message);
    /** Every switch back to the default, without routings. */
    void resetToDefaults();

    /** True when "Enable CC#7" is on. */
    bool isCC7Enabled() const noexcept { return cc7.getStoredInt() != 0; }
    /** True when the CC#10 switch is a child and on. */
    bool isCC10Enabled() const noexcept { return hasCC10 && cc10.getStoredInt() != 0; }
    /** True when "Enable CC#11" is on. */
    bool isCC11Enabled() const noexcept { return cc11.getStoredInt() != 0; }
    /** True when the CC#10 switch is a child. */
    bool hasCC10Switch() const noexcept { return hasCC10; }

    /** The gain of a 7-bit controller value: v / 128 up to 64, (v − 127) / 126 + 1 above. */
    static float controllerGain (std::int32_t value) noexcept;
    /** Applies the enabled controllers to a gain and a pan (−1 … +1), in the order CC#7, CC#10, CC#11. */
    void apply (float& gain, float& pan, std::int32_t cc7Value, std::int32_t cc10Value, std::int32_t cc11Value) const noexcept;

private:
    void setToDefault (BoolParameter& parameter);

    bool defaultValue;
    bool hasCC10;
    BoolParameter cc7;
    BoolParameter cc10;
    BoolParameter cc11;
};
} // namespace Corvane
