/*
 * Supplies a two-word gain block and a processor that leaves the audio untouched. The block starts
 * with both gains at 1.0, and the later hooks write the product's gain alone.
 */
#include "InstrumentMainOutput.h"

namespace Corvane
{
InstrumentMainOutput::InstrumentMainOutput (ProductContext& product) : MainOutputBase (product) {}

std::unique_ptr<float[]> InstrumentMainOutput::createParameterBlock()
{
    auto block = std::make_unique<float[]> (2);
    // make_unique zeroes the array, so both gains need a value here; initialiseParameters() sets
    // only the product's.
    block[productGainWord] = 1.0f;
    block[masterVolumeWord] = 1.0f;
    return block;
}

std::unique_ptr<MainOutputProcessor> InstrumentMainOutput::createProcessor() { return std::make_unique<Processor>(); }

// A Master Volume message heard before the first period keeps its gain.
void InstrumentMainOutput::initialiseParameters (float* block) { block[productGainWord] = 1.0f; }

// Resetting masterVolumeWord here as well would undo the last Master Volume message at every
// update.
void InstrumentMainOutput::updateParameters (float* block) { block[productGainWord] = 1.0f; }

//==============================================================================
InstrumentMainOutput::Processor::Processor() noexcept
{
    gainEnabled = true;
    masterVolumeEnabled = true;
}

void InstrumentMainOutput::Processor::initialise (float*) {}

void InstrumentMainOutput::Processor::render (ProductContext&, float*, AudioBlock&) {}
} // namespace Corvane
