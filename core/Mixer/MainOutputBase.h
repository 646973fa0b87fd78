#pragma once

#include "Mixer/AudioBlock.h"
#include "Mixer/MainOutputProcessor.h"
#include "Object/ServerObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Corvane
{
/** The last stage of the instrument's audio path: once per period it lets the product's processor
    fill the main output buffer and applies the product's gain and the Master Volume gain with a
    smoothing ramp. It answers the universal real-time Master Volume message. The product supplies
    the concrete main output and its processor. */
class MainOutputBase : public ServerObject
{
public:
    /** Word of the parameter block that holds the product's gain. */
    static constexpr int productGainWord = 0;
    /** Word of the parameter block that holds the Master Volume gain. */
    static constexpr int masterVolumeWord = 1;

    /** A main output ("Main Output") of `product`. */
    explicit MainOutputBase (ProductContext& product);
    /** Frees the parameter block and the processor. */
    ~MainOutputBase() override;

    /** Builds the parameter block and the processor (replacing earlier ones). */
    void initialise();
    /** Once per period on the mixer thread: the first time initialises the parameters and starts
        the ramp at its target; then updates the parameters, renders and applies the gain ramp. */
    void process (MixerBuffer& mainOutput);
    /** Hears a Master Volume message (F0 7F device 04 01 low high F7, device = `globalChannel` or
        7F) and hands the gain (v / 16383)² to the engine thread; ignores anything else. */
    void handleMidiMessage (const std::uint8_t* bytes, std::size_t size, std::int32_t globalChannel);

    /** The product. */
    ProductContext* getProduct() const override { return &product; }
    /** The parameter block, or null before `initialise`. */
    float* getParameters() const noexcept { return parameters.get(); }
    /** The processor, or null before `initialise`. */
    MainOutputProcessor* getProcessor() const noexcept { return processor.get(); }

protected:
    /** The parameter block: word 0 the product's gain, word 1 the Master Volume gain. */
    virtual std::unique_ptr<float[]> createParameterBlock() = 0;
    /** The product's processor. */
    virtual std::unique_ptr<MainOutputProcessor> createProcessor() = 0;
    /** Fills the parameter block in the first period. */
    virtual void initialiseParameters (float* block) = 0;
    /** Refreshes the parameter block every period, before rendering. */
    virtual void updateParameters (float* block) = 0;

private:
    ProductContext& product;
    bool initialised = false;
    std::unique_ptr<float[]> parameters;
    std::unique_ptr<MainOutputProcessor> processor;
};
} // namespace Corvane
