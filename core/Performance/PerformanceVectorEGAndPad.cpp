#include "Performance/PerformanceVectorEGAndPad.h"

#include "Engine/HvtStateMachine.h"
#include "MIDI/MidiMessage.h"
#include "Modulation/VectorEGPool/VectorEGPerformance.h"
#include "Modulation/VectorEGPool/VectorEGPool.h"
#include "Parameter/IntParameter.h"
#include "Performance/Performance.h"
#include "Performance/ProductBase.h"
#include "System/Context.h"

namespace Corvane
{
PerformanceVectorEGAndPad::PerformanceVectorEGAndPad (VectorEGPerformance& owner, OrreryPhysics& pad, ProductContext& context) noexcept
    : performance (owner), physics (pad), product (context)
{
}

bool PerformanceVectorEGAndPad::productHasPad()
{
    auto* productBase = ProductBase::getInstance();
    return productBase != nullptr && productBase->hasOrreryPhysics();
}

bool PerformanceVectorEGAndPad::productHasVectorEnvelope()
{
    auto* productBase = ProductBase::getInstance();
    return productBase != nullptr && productBase->hasVectorEnvelope();
}

VectorEGPool* PerformanceVectorEGAndPad::findPool() const
{
    auto* root = dynamic_cast<Context*> (&product);
    return root != nullptr ? &root->getVectorEGPool() : nullptr;
}

OrreryPhysicsSubRateParams& PerformanceVectorEGAndPad::getPadBlock (std::int32_t slot)
{
    const auto s = static_cast<std::size_t> (slot & 1);
    if (padBlocks[s] == nullptr)
        padBlocks[s] = static_cast<OrreryPhysicsSubRateParams*> (physics.createSubRateParams (&padStorage[s]));
    return *padBlocks[s];
}

void PerformanceVectorEGAndPad::resetPad (std::int32_t slot)
{
    const auto s = static_cast<std::size_t> (slot & 1);
    padBlocks[s] = static_cast<OrreryPhysicsSubRateParams*> (physics.createSubRateParams (&padStorage[s]));
}

void PerformanceVectorEGAndPad::resetPadMidiInput (std::int32_t slot)
{
    getPadBlock (slot).midiPad = OrreryPhysicsSubRateParams().midiPad;
}

void PerformanceVectorEGAndPad::centreSoundingPad()
{
    Performance::runOnEngineOf (product, [this] {
        const auto slot = performance.getEngineSlot();
        if (slot >= 0 && performance.getTransitionState() >= 1)
            getPadBlock (slot).centre();
    });
}

void PerformanceVectorEGAndPad::feedPad (const MidiMessage& message)
{
    const auto slot = performance.getEngineSlot();
    if (slot < 0 || padLayout == nullptr || ! productHasPad())
        return;
    OrreryPhysics::handleMidiMessage (getPadBlock (slot), padLayout->getStoredInt(), message.getByte (0), message.getByte (1),
                                      message.getByte (2));
}

void PerformanceVectorEGAndPad::feedVectorEG (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (productHasVectorEnvelope())
        if (auto* pool = findPool())
            pool->handleMidi (performance, status, data1, data2);
}

void PerformanceVectorEGAndPad::tick()
{
    const auto slot = performance.getEngineSlot();
    if (slot < 0)
        return;
    // The vector envelope comes before the pad in a tick.
    if (productHasVectorEnvelope())
        if (auto* pool = findPool())
            pool->tick (performance);
    if (productHasPad())
    {
        constexpr ModulatorBase::Mask laneZero { -1, 0, 0, 0 };
        physics.process (performance.getChannelData(), getPadBlock (slot), laneZero);
    }
}

void PerformanceVectorEGAndPad::releaseVectorEnvelopes()
{
    if (auto* pool = findPool())
        pool->releaseAll (performance);
}

bool PerformanceVectorEGAndPad::getPhysicsPadState (OrreryPhysics::PadState& out)
{
    bool read = false;
    Performance::runOnEngineOf (product, [&] {
        const auto slot = performance.getEngineSlot();
        if (slot < 0 || performance.getTransitionState() == HvtStateMachine::idle)
            return;
        out = OrreryPhysics::readPadState (getPadBlock (slot));
        read = true;
    });
    return read;
}

void PerformanceVectorEGAndPad::setPhysicsPadPosition (bool pressed, float x, float y, float velocityX, float velocityY)
{
    Performance::runOnEngineOf (product, [=, this] {
        if (const auto slot = performance.getEngineSlot(); slot >= 0 && performance.getTransitionState() != HvtStateMachine::idle)
            OrreryPhysics::setPadState (getPadBlock (slot), pressed, x, y, velocityX, velocityY);
    });
}

ModulatorBaseSubRateParams::FloatLanes PerformanceVectorEGAndPad::getPadOutput (std::int32_t index) const
{
    const auto slot = performance.getEngineSlot();
    const auto* block = slot >= 0 ? padBlocks[static_cast<std::size_t> (slot & 1)] : nullptr;
    if (block == nullptr || index < 0 || index >= static_cast<std::int32_t> (block->outputs.size()))
        return {};
    return block->outputs[static_cast<std::size_t> (index)].value;
}

ModulatorBaseSubRateParams::FloatLanes PerformanceVectorEGAndPad::getVectorEnvelopeOutput (std::int32_t index) const
{
    auto* pool = findPool();
    if (performance.getEngineSlot() < 0 || index < 0 || index > 3 || pool == nullptr || ! productHasVectorEnvelope())
        return {};
    return pool->readSharedOutput (performance, index);
}
} // namespace Corvane
