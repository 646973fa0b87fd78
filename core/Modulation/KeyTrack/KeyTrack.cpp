/*
 * Turns the key number of each of four lanes into a value by way of a bent line around the mid
 * key. `process` and `startLane` both go through `evaluate`, which reads the stored slopes and
 * keys afresh on each call, so an edit shows at the next tick. The three keys have to stay in
 * ascending order: every change through `KeyParameter::setValue` is limited by its neighbours, and
 * loading orders its reads to suit. The two inner slopes also decide whether the parameters beyond
 * them are enabled.
 */
#include "Modulation/KeyTrack/KeyTrack.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/KeyTrackSlopeParameterDescriptor.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Modulation/ModulationSourceData.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>
#include <new>

namespace Corvane
{
namespace
{
/** The block of a key track: the plain modulator block. */
class KeyTrackSubRateParams : public ModulatorBaseSubRateParams
{
};

// In hundredths, so this is the same limit as the 12.0 that `evaluate` compares with; the two must
// change together. 1200 is still finite, 1201 is not.
constexpr std::int32_t finiteSlope = 1200;

bool isFinite (std::int32_t slope) noexcept { return slope >= -finiteSlope && slope <= finiteSlope; }
} // namespace

void KeyTrack::KeyParameter::setValue (const Value& value, std::int32_t changeType)
{
    // Limits the key before it is stored, so listeners and `evaluate` do not see keys out of order
    // by this path.
    IntParameter::setValue (Value::makeInt (keyTrack.constrainKey (*this, value.toInt())), changeType);
}

KeyTrack::KeyTrack() : StorableServerObject ("Key Track", 1)
{
    auto* slope = &ModulatorDescriptors::keyTrackSlope();
    auto* key = &GenericDescriptors::nonModulatableStandardMidiKey();
    addParameter (slopes[0], "Low Slope", slope, Value::makeInt (-100), 1);
    addParameter (lowKey, "Low Key", key, Value::makeInt (36), 1);
    addParameter (slopes[1], "Low-Mid Slope", slope, Value::makeInt (-100), 1);
    addParameter (midKey, "Mid Key", key, Value::makeInt (60), 1);
    addParameter (slopes[2], "Mid-High Slope", slope, Value::makeInt (100), 1);
    addParameter (highKey, "High Key", key, Value::makeInt (84), 1);
    addParameter (slopes[3], "High Slope", slope, Value::makeInt (100), 1);
    updateOuterEnablement();
}

ModulatorBaseSubRateParams* KeyTrack::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<KeyTrackSubRateParams> (storage); }
const char* KeyTrack::getModulatorTypeName() const { return "Key Track"; }
std::int32_t KeyTrack::getKind() const { return 3; }
std::int32_t KeyTrack::getFixedCost() const { return 1000; }

// Recognises the key by its address and limits it against the stored neighbours; equal keys are
// allowed. With 36, 60 and 84 stored, setting the mid key to 90 gives 84 and setting the low key
// to 70 gives 60. A parameter that is none of the three passes unchanged.
std::int32_t KeyTrack::constrainKey (const IntParameter& key, std::int32_t value) const noexcept
{
    if (&key == &lowKey)
        return std::min (value, midKey.getStoredInt());
    // The upper bound is raised to at least the low key because std::clamp is undefined when its
    // bounds are reversed.
    if (&key == &midKey)
        return std::clamp (value, lowKey.getStoredInt(), std::max (lowKey.getStoredInt(), highKey.getStoredInt()));
    if (&key == &highKey)
        return std::max (value, midKey.getStoredInt());
    return value;
}

// Adds up the line from the mid key outwards. With the default slopes and keys, key 72 gives 12 *
// 1 / 60 = 0.2, and key 96 gives (24 * 1 + 12 * 1) / 60 = 0.6.
float KeyTrack::evaluate (float x) const noexcept
{
    const auto lo = static_cast<float> (lowKey.getStoredInt());
    const auto mid = static_cast<float> (midKey.getStoredInt());
    const auto hi = static_cast<float> (highKey.getStoredInt());
    const auto slope = [this] (std::size_t i) { return static_cast<float> (slopes[i].getStoredInt()) * 0.01f; };
    // Tested before the slopes, since otherwise an infinite low-mid slope would make the mid key
    // itself jump to -1 or +1.
    if (x == mid)
        return 0.0f;

    float c = 0.0f;
    const bool above = x > mid;
    const float inner = slope (above ? 2 : 1);
    if (inner < -12.0f)
        return -1.0f;
    if (inner > 12.0f)
        return 1.0f;
    const float edge = above ? hi : lo;
    // The distance counts away from the mid key on both sides, so a positive slope raises the
    // output towards lower keys as well. A key exactly on the edge belongs to the inner segment.
    if (above ? x <= edge : x >= edge)
        c = (above ? x - mid : mid - x) * inner;
    else
    {
        // The outer slope matters only past the edge, so an infinite one jumps from the first
        // position beyond it.
        const float outer = slope (above ? 3 : 0);
        if (outer < -12.0f)
            return -1.0f;
        if (outer > 12.0f)
            return 1.0f;
        // The inner segment contributes its full length, which makes the two segments meet at the
        // edge without a step.
        c = above ? (hi - mid) * inner + (x - hi) * outer : (mid - lo) * inner + (lo - x) * outer;
    }
    // The factor is 1/60: at slope 1 the output reaches its limit 60 keys from the mid key.
    return std::min (std::max (c * 0.016666668f, -1.0f), 1.0f);
}

void KeyTrack::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask)
{
    const auto keys = data.getFloatNoteNumbers();
    auto& output = block.outputs[0];
    for (std::size_t i = 0; i < 4; ++i)
    {
        // Lanes outside the mask are written as 0, so no value from an earlier voice stays in the
        // row.
        output.value[i] = mask[i] != 0 ? evaluate (keys[i]) : 0.0f;
        output.companion[i] = 0.0f;
    }
}

bool KeyTrack::startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane)
{
    // Masking keeps the index within the four lanes for any argument.
    const auto i = static_cast<std::size_t> (lane & 3);
    block.activeLanes[i] = allOnes;
    block.outputs[0].value[i] = evaluate (data.getFloatNoteNumbers()[i]);
    block.outputs[0].companion[i] = 0.0f;
    return true;
}

// An infinite inner slope makes `evaluate` return before it uses the edge key or the outer slope
// on that side, so those two have no effect and are disabled.
void KeyTrack::updateOuterEnablement()
{
    const bool lowFinite = isFinite (slopes[1].getStoredInt());
    lowKey.setEnabled (lowFinite);
    slopes[0].setEnabled (lowFinite);
    const bool highFinite = isFinite (slopes[2].getStoredInt());
    highKey.setEnabled (highFinite);
    slopes[3].setEnabled (highFinite);
}

void KeyTrack::childValueChanged (Object* child, std::int32_t changeType)
{
    // Only the inner slopes affect enablement. It is brought up to date before the base hears of
    // the change.
    if (child == &slopes[1] || child == &slopes[2])
        updateOuterEnablement();
    StorableServerObject::childValueChanged (child, changeType);
}

void KeyTrack::writeToMessage (ZubiProtocolMessage::KeyTrack& message)
{
    slopes[0].writeToFloatParameterMessage (*message.mutable_low_slope());
    lowKey.writeToIntParameterMessage (*message.mutable_low_key());
    slopes[1].writeToFloatParameterMessage (*message.mutable_low_mid_slope());
    midKey.writeToIntParameterMessage (*message.mutable_mid_key());
    slopes[2].writeToFloatParameterMessage (*message.mutable_mid_high_slope());
    highKey.writeToIntParameterMessage (*message.mutable_high_key());
    slopes[3].writeToFloatParameterMessage (*message.mutable_high_slope());
}

void KeyTrack::readFromMessage (const ZubiProtocolMessage::KeyTrack& message)
{
    // The neighbours limit each key, so one that would block the new mid key is moved first. Going
    // from 36, 60, 84 to 90, 100, 110, the high key is read first because 100 >= 84; otherwise the
    // mid key would be cut to 84.
    const auto storedMid = message.mid_key().value();
    if (lowKey.getStoredInt() >= storedMid)
        lowKey.readFromIntParameterMessage (message.low_key());
    if (storedMid >= highKey.getStoredInt())
        highKey.readFromIntParameterMessage (message.high_key());
    midKey.readFromIntParameterMessage (message.mid_key());
    // Both outer keys are read after the mid key in any case, now limited by its final value.
    lowKey.readFromIntParameterMessage (message.low_key());
    highKey.readFromIntParameterMessage (message.high_key());
    slopes[0].readFromFloatParameterMessage (message.low_slope());
    slopes[1].readFromFloatParameterMessage (message.low_mid_slope());
    slopes[2].readFromFloatParameterMessage (message.mid_high_slope());
    slopes[3].readFromFloatParameterMessage (message.high_slope());
}

void KeyTrack::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_key_track()); }

void KeyTrack::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.key_track()); }
} // namespace Corvane
