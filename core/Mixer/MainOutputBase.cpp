/*
 * Runs the last gain stage around a parameter block that two paths share. MIDI volume messages
 * write one word of it through the engine's call queue, and process multiplies both gain words
 * into the ramp target each period. Both paths return early until initialise has built the block
 * and the processor.
 */
#include "Mixer/MainOutputBase.h"

#include "Object/ProductContext.h"

namespace Corvane
{
MainOutputBase::MainOutputBase (ProductContext& owner) : ServerObject ("Main Output"), product (owner) {}

MainOutputBase::~MainOutputBase() = default;

void MainOutputBase::initialise()
{
    parameters = createParameterBlock();
    processor = createProcessor();
}

void MainOutputBase::process (MixerBuffer& mainOutput)
{
    if (parameters == nullptr || processor == nullptr)
        return;
    if (! initialised)
    {
        initialised = true;
        initialiseParameters (parameters.get());
        // Starting at the product of both gains keeps the first block from fading in from the
        // default 0.0.
        processor->currentGain = parameters[productGainWord] * parameters[masterVolumeWord];
        processor->initialise (parameters.get());
    }
    updateParameters (parameters.get());

    if (! mainOutput.flag)
    {
        // A lowered flag marks old content, so it is zeroed before render sees the block.
        mainOutput.block.clear();
        mainOutput.flag = true;
    }
    processor->render (product, parameters.get(), mainOutput.block);
    if (processor->gainEnabled || processor->masterVolumeEnabled)
        processor->applyGainRamp (parameters[productGainWord] * parameters[masterVolumeWord], mainOutput.block);
}

void MainOutputBase::handleMidiMessage (const std::uint8_t* bytes, std::size_t size, std::int32_t globalChannel)
{
    if (processor == nullptr || parameters == nullptr || ! processor->masterVolumeEnabled)
        return;
    if (size != 8 || bytes[0] != 0xF0 || bytes[1] != 0x7F || bytes[3] != 0x04 || bytes[4] != 0x01 || bytes[7] != 0xF7)
        return;
    if (bytes[2] != 0x7F && bytes[2] != globalChannel)
        return;

    // Low byte 00 and high byte 40 give 64 * 128 = 8192, so value is about 0.5 and gain about
    // 0.25.
    const auto value = static_cast<double> ((bytes[6] & 0x7F) * 128 + (bytes[5] & 0x7F)) / 16383.0;
    const auto gain = static_cast<float> (value * value);
    // The parameter block is written only on the engine side.
    product.getSynchronousCallQueue().callAndWait ([this, gain] { parameters[masterVolumeWord] = gain; });
}
} // namespace Corvane
