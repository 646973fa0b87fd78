#pragma once

#include "Bank/Scale.pb.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** What a scale of one kind computes and stores: the pitch offset of a key relative to a base
    key, in semitones. Entries the stored form does not provide are 0. */
class ScaleImplementationBase
{
public:
    /** Nothing to release. */
    virtual ~ScaleImplementationBase() = default;
    /** The offset of `key` (0..127) when the scale starts at `baseKey`. */
    virtual float getPitchOffset (std::uint8_t key, std::uint8_t baseKey) const noexcept = 0;
    /** 0 octave, 1 octave with key offsets, 2 arbitrary. */
    virtual std::int32_t getKind() const noexcept = 0;
    /** Selects its own case of the message and writes its arrays. */
    virtual void writeToMessage (ZubiProtocolMessage::Scale& message) const = 0;
    /** Reads its arrays from its case of the message. */
    virtual void readFromMessage (const ZubiProtocolMessage::Scale& message) = 0;
};

/** A repeating octave of twelve offsets from the base key upward. */
class OctaveScale : public ScaleImplementationBase
{
public:
    /** pitch[(key - base + 12) mod 12]. */
    float getPitchOffset (std::uint8_t key, std::uint8_t baseKey) const noexcept override;
    /** 0. */
    std::int32_t getKind() const noexcept override { return 0; }
    /** The twelve offsets into `octave`. */
    void writeToMessage (ZubiProtocolMessage::Scale& message) const override;
    /** Up to twelve offsets from `octave`. */
    void readFromMessage (const ZubiProtocolMessage::Scale& message) override;

    /** The twelve offsets. */
    std::array<float, 12> pitch {};
};

/** An octave less a correction per base key. */
class OctaveScaleWithKeyOffsets : public OctaveScale
{
public:
    /** The octave's offset less keyOffset[base mod 12]. */
    float getPitchOffset (std::uint8_t key, std::uint8_t baseKey) const noexcept override;
    /** 1. */
    std::int32_t getKind() const noexcept override { return 1; }
    /** Both arrays into `octave_with_key_offsets`. */
    void writeToMessage (ZubiProtocolMessage::Scale& message) const override;
    /** Entries below twelve and below both stored counts. */
    void readFromMessage (const ZubiProtocolMessage::Scale& message) override;

    /** The correction per base key, C first. */
    std::array<float, 12> keyOffset {};
};

/** One offset per key; the base key plays no part. */
class ArbitraryScale : public ScaleImplementationBase
{
public:
    /** pitch[key] for keys 0..127. */
    float getPitchOffset (std::uint8_t key, std::uint8_t baseKey) const noexcept override;
    /** 2. */
    std::int32_t getKind() const noexcept override { return 2; }
    /** The 128 offsets into `arbitrary`. */
    void writeToMessage (ZubiProtocolMessage::Scale& message) const override;
    /** Up to 128 offsets from `arbitrary`. */
    void readFromMessage (const ZubiProtocolMessage::Scale& message) override;

    /** The offsets per key. */
    std::array<float, 128> pitch {};
};
} // namespace Corvane
