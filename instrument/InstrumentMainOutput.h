#pragma once

#include "Mixer/MainOutputBase.h"

namespace Corvane
{
/** The headless instrument's main output: the product's gain stays at 1.0, both gains apply (so
    Master Volume messages are heard), and the main bus is passed on as the mixer left it. */
class InstrumentMainOutput : public MainOutputBase
{
public:
    /** A main output of the root's product context. */
    explicit InstrumentMainOutput (ProductContext& product);

    /** Renders nothing: the main bus stays as the mixer left it. */
    class Processor : public MainOutputProcessor
    {
    public:
        /** Both gains on. */
        Processor() noexcept;
        /** Nothing to prepare. */
        void initialise (float* parameters) override;
        /** Leaves the buffer as it is. */
        void render (ProductContext& product, float* parameters, AudioBlock& buffer) override;
    };

protected:
    /** Two words, both gains 1.0. */
    std::unique_ptr<float[]> createParameterBlock() override;
    /** A `Processor`. */
    std::unique_ptr<MainOutputProcessor> createProcessor() override;
    /** The product's gain 1.0; the Master Volume gain stays as it is. */
    void initialiseParameters (float* block) override;
    /** The product's gain stays 1.0; the Master Volume gain is the last message's. */
    void updateParameters (float* block) override;
};
} // namespace Corvane
