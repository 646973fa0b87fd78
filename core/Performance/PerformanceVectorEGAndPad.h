#pragma once

#include "Modulation/ModulatorBaseSubRateParams.h"
#include "Modulation/OrreryPhysics/OrreryPhysics.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class IntParameter;
class MidiMessage;
class ProductContext;
class VectorEGPerformance;
class VectorEGPool;

/** The engine side of a performance's vector envelope and physics pad: the pad's block of each
    sounding slot (0 or 1), the MIDI that feeds both, their tick and their outputs. The envelope
    runs in the root's vector-envelope pool on a product with the vector envelope; the pad runs on
    a product with the pad. */
class PerformanceVectorEGAndPad
{
public:
    /** The envelope and pad of `performance`, whose pad is `physics` and whose root is `product`. */
    PerformanceVectorEGAndPad (VectorEGPerformance& performance, OrreryPhysics& physics, ProductContext& product) noexcept;

    /** True when the product has the physics pad. */
    static bool productHasPad();

    /** The controller layout the pad reads MIDI in: the system's "Orrery Physics CC Assignment"
        (null: no layout, and the pad takes no MIDI). */
    void setPadLayout (const IntParameter* layout) noexcept { padLayout = layout; }
    /** The pad's block of a slot (0 or 1), built on first use. */
    OrreryPhysicsSubRateParams& getPadBlock (std::int32_t slot);
    /** A fresh block for a slot: the ball and the MIDI pad centred, at rest. */
    void resetPad (std::int32_t slot);
    /** The MIDI pad input of a slot's block back to rest: not pressed, every 14-bit value centred.
        Engine thread. */
    void resetPadMidiInput (std::int32_t slot);
    /** Queues the centring of the ball of the current slot while the performance sounds. */
    void centreSoundingPad();
    /** One MIDI message to the pad of the current slot, read in the pad layout; nothing outside a
        slot, without a layout or when the product has no pad. Engine thread. */
    void feedPad (const MidiMessage& message);
    /** One MIDI message to the vector-envelope pool when the product has the vector envelope.
        Engine thread. */
    void feedVectorEG (std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    /** The sub-rate tick in a slot: the vector envelope, then the pad on the channel state. */
    void tick();
    /** Ends every vector-envelope run of the performance. Engine thread. */
    void releaseVectorEnvelopes();

    /** The pad of the sounding slot (`OrreryPhysics::readPadState`), taken on the engine thread;
        false, with `out` untouched, while the performance is idle. */
    bool getPhysicsPadState (OrreryPhysics::PadState& out);
    /** A touch on the sounding slot's pad (positions 0..1), applied on the engine thread; nothing
        while the performance is idle. */
    void setPhysicsPadPosition (bool pressed, float x, float y, float velocityX, float velocityY);
    /** Output `index` (0..3: X, Y, R, Theta) of the sounding slot's pad; zero outside a slot. */
    ModulatorBaseSubRateParams::FloatLanes getPadOutput (std::int32_t index) const;
    /** Output `index` (0..3) of the sounding slot's vector-envelope run; zero outside a slot,
        without the vector envelope or without a pool. */
    ModulatorBaseSubRateParams::FloatLanes getVectorEnvelopeOutput (std::int32_t index) const;

private:
    static bool productHasVectorEnvelope();
    VectorEGPool* findPool() const;

    VectorEGPerformance& performance;
    OrreryPhysics& physics;
    ProductContext& product;
    const IntParameter* padLayout = nullptr;
    std::array<ModulatorBaseSubRateParams::Storage, 2> padStorage {};
    std::array<OrreryPhysicsSubRateParams*, 2> padBlocks {};
};
} // namespace Corvane
