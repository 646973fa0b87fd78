#pragma once

#include "Modulation/ModulatorBase.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/KeyTrack/KeyTrack.pb.h"

namespace Corvane
{
/** A modulator that follows the key of each voice lane along four straight segments meeting at
    three break keys: 0 at "Mid Key", 1/60 per key and slope unit, limited to -1..+1. A slope at
    its end ("-Inf", "+Inf") jumps straight to -1 or +1. */
class KeyTrack : public StorableServerObject<ZubiProtocolMessage::KeyTrack, ModulatorBase, 0>
{
public:
    /** A key track with slopes -1, -1, +1, +1 around keys 36, 60, 84. */
    KeyTrack();

    /** A plain block. */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "Key Track". */
    const char* getModulatorTypeName() const override;
    /** 3 (KeyTrack). */
    std::int32_t getKind() const override;
    /** 1000. */
    std::int32_t getFixedCost() const override;
    /** The masked lanes' keys through the line; the other lanes 0. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** Marks the lane active and computes its value. */
    bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane) override;
    /** An infinite inner slope disables the key and slope beyond it. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Writes the slopes and keys. */
    void writeToMessage (ZubiProtocolMessage::KeyTrack& message) override;
    /** Reads the keys in an order their constraint cannot distort, then the slopes. */
    void readFromMessage (const ZubiProtocolMessage::KeyTrack& message) override;
    /** Writes into the holder's `key_track` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `key_track` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;

    /** The output for a key (fractions allowed). */
    float evaluate (float key) const noexcept;
    /** A key as the order "Low Key" <= "Mid Key" <= "High Key" allows it. */
    std::int32_t constrainKey (const IntParameter& key, std::int32_t value) const noexcept;

    /** "Low Slope", "Low-Mid Slope", "Mid-High Slope", "High Slope" (0..3), in hundredths. */
    IntParameter& getSlopeParameter (std::int32_t index) noexcept { return slopes[static_cast<std::size_t> (index & 3)]; }
    /** "Low Key". */
    IntParameter& getLowKeyParameter() noexcept { return lowKey; }
    /** "Mid Key". */
    IntParameter& getMidKeyParameter() noexcept { return midKey; }
    /** "High Key". */
    IntParameter& getHighKeyParameter() noexcept { return highKey; }

private:
    /** A break key whose changes keep the keys in order. */
    class KeyParameter : public IntParameter
    {
    public:
        explicit KeyParameter (KeyTrack& owner) noexcept : keyTrack (owner) {}
        void setValue (const Value& value, std::int32_t changeType) override;

    private:
        KeyTrack& keyTrack;
    };

    void updateOuterEnablement();

    std::array<IntParameter, 4> slopes;
    KeyParameter lowKey { *this };
    KeyParameter midKey { *this };
    KeyParameter highKey { *this };
};
} // namespace Corvane
