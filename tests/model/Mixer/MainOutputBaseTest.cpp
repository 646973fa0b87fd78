/*
 * Checks how a main output applies its product gain and its MIDI master volume. A stub processor
 * fills the buffer with 1.0, so a sample read after processing is the gain that was applied to it.
 * Tests set the target or send a message, call process for one period of 64 frames, and read the
 * buffer or the parameter block.
 */
#include "Mixer/MainOutputBase.h"
#include "Object/ProductContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvane;

namespace
{
struct TestProduct : ProductContext
{
};

// Renders a constant 1.0 (or leaves the buffer as it is), with the product gain taken from `target`.
struct TestProcessor : MainOutputProcessor
{
    // When false, render leaves the buffer alone, which exposes what the base did to it
    // beforehand.
    bool fill = true;
    void initialise (float*) override {}
    void render (ProductContext&, float*, AudioBlock& buffer) override
    {
        if (fill)
            for (auto& sample : buffer.samples)
                sample = 1.0f;
    }
};

struct TestMainOutput : MainOutputBase
{
    using MainOutputBase::MainOutputBase;
    float target = 1.0f;
    // createProcessor copies both switches into the new processor, so a test has to set them
    // before calling initialise.
    bool gain = true, masterVolume = true;
    std::unique_ptr<float[]> createParameterBlock() override { return std::make_unique<float[]> (2); }
    std::unique_ptr<MainOutputProcessor> createProcessor() override
    {
        auto processor = std::make_unique<TestProcessor>();
        processor->gainEnabled = gain;
        processor->masterVolumeEnabled = masterVolume;
        return processor;
    }
    void initialiseParameters (float* block) override { block[0] = block[1] = 1.0f; }
    // Rewrites word 0 alone; word 1 keeps the value it was last given.
    void updateParameters (float* block) override { block[0] = target; }
};

struct MainOutputTest : ::testing::Test
{
    MainOutputTest()
    {
        // No engine runs here: the queue hands calls to the caller's thread.
        product.getSynchronousCallQueue().shutdown();
        output.initialise();
        // One period at the default target of 1.0, so a test starts from a settled gain.
        output.process (buffer);
    }
    float masterVolume() const { return output.getParameters()[MainOutputBase::masterVolumeWord]; }

    // Declared before the output that is built from it, and so destroyed after it.
    TestProduct product;
    TestMainOutput output { product };
    MixerBuffer buffer;
};
} // namespace

TEST_F (MainOutputTest, MasterVolumeSetsTheSquareOfItsValueFromExactMessagesOnly)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        float expected;
    };
    // The order matters. The first data byte is the low one: 0x00, 0x40 gives 64 * 128 = 8192, and
    // (8192 / 16383) squared is 0.25003052. The third case sets 0, and the later ones expect that
    // 0 to stay, which shows they were ignored: a message taken by mistake would give 0.25.
    const Case cases[] = {
        { { 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7 }, 0.25003052f },
        { { 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x7F, 0x7F, 0xF7 }, 1.0f },
        { { 0xF0, 0x7F, 0x03, 0x04, 0x01, 0x00, 0x00, 0xF7 }, 0.0f },         // the global channel
        { { 0xF0, 0x7F, 0x05, 0x04, 0x01, 0x00, 0x40, 0xF7 }, 0.0f },         // another device
        { { 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40 }, 0.0f },               // 7 bytes
        { { 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0x00, 0xF7 }, 0.0f },   // 9 bytes
        { { 0xF0, 0x7F, 0x7F, 0x04, 0x02, 0x00, 0x40, 0xF7 }, 0.0f },         // another sub-id
        { { 0xF0, 0x7E, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7 }, 0.0f },
    };
    for (const auto& c : cases)
    {
        output.handleMidiMessage (c.bytes.data(), c.bytes.size(), 3);
        EXPECT_NEAR (masterVolume(), c.expected, 1e-6f) << c.bytes.size() << " bytes, device " << int (c.bytes[2]);
    }
}

TEST (MainOutput, WithoutMasterVolumeTheMessageIsIgnoredAndTheBufferPassesUnscaled)
{
    TestProduct product;
    product.getSynchronousCallQueue().shutdown();
    TestMainOutput output { product };
    output.gain = output.masterVolume = false;
    output.target = 0.5f;
    output.initialise();
    MixerBuffer buffer;
    output.process (buffer);
    // Volume zero, which would silence the buffer if it were obeyed.
    const std::uint8_t message[] = { 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x00, 0xF7 };
    output.handleMidiMessage (message, sizeof (message), 0);
    EXPECT_EQ (output.getParameters()[MainOutputBase::masterVolumeWord], 1.0f);
    output.process (buffer);
    EXPECT_EQ (buffer.block.samples[127], 1.0f);
}

// The gain covers 1/256 of the remaining distance per frame, so after n steps (255/256)^n is left.
// That is 0.01002 at n = 1,176 and 0.00999 at n = 1,177. Eighteen periods make 1,152 steps, so
// frame 23 of the next period is step 1,176.
TEST_F (MainOutputTest, AGainStepIsNinetyNinePercentDoneAfterAbout1180Frames)
{
    EXPECT_EQ (buffer.block.samples[0], 1.0f) << "the ramp starts at its target";
    output.target = 0.0f;
    for (int period = 0; period < 18; ++period)
    {
        buffer.flag = false;
        output.process (buffer);
    }
    EXPECT_GT (buffer.block.samples[127], 0.01f) << "1,152 frames";
    buffer.flag = false;
    output.process (buffer);
    EXPECT_LT (buffer.block.samples[127], 0.01f) << "1,216 frames";
    EXPECT_GT (buffer.block.samples[2 * 23], 0.01f) << "1,176 steps";
    EXPECT_LT (buffer.block.samples[2 * 24], 0.01f) << "1,177 steps";
}

TEST_F (MainOutputTest, AnUnwrittenBufferIsSilencedAndFlaggedBeforeRendering)
{
    static_cast<TestProcessor*> (output.getProcessor())->fill = false;
    // A stale value that must not survive, since the flag below says nobody wrote this buffer.
    buffer.block.samples[3] = 7.0f;
    buffer.flag = false;
    output.process (buffer);
    EXPECT_TRUE (buffer.flag);
    EXPECT_EQ (buffer.block.samples[3], 0.0f);
}
