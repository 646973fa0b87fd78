/*
 * Renders blocks of 64 frames from the test signal generator and compares them with a sine
 * computed at 48000 Hz. The buffers start with values the generator would not write, so a channel
 * left alone can be told from one overwritten with silence. Settings reach the generator either as
 * one struct or through its named child parameters, and both ways are checked by what is rendered
 * afterwards.
 */
#include "Engine/TestSignalGenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace Corvane
{
namespace
{
struct Block
{
    // 7.0 lies outside the range of a full-scale sine, so a frame that was not written stands out.
    Block() { fill (7.0f); }
    void fill (float value)
    {
        left.fill (value);
        right.fill (value);
    }
    std::array<float, 64> left {}, right {};
    // These point into this object's own arrays, so a copied Block would still write to the
    // original's buffers.
    std::array<float*, 2> channels { left.data(), right.data() };
};
} // namespace

TEST (TestSignalGenerator, EnabledItWritesA1000HzSineAtFullScaleOnBothChannels)
{
    TestSignalGenerator generator;
    Block block;
    generator.render (block.channels.data());
    EXPECT_EQ (block.left[0], 7.0f); // disabled: untouched

    generator.setEnabled (true);
    for (int period = 0; period < 3; ++period)
    {
        generator.render (block.channels.data());
        for (int frame = 0; frame < 64; ++frame)
        {
            // The first frame is already one step into the sine, and the count runs on across
            // blocks. A cycle at 1000 Hz takes 48 frames, so a 64-frame block ends partway through
            // one: frame 0 of the second block is n = 65, and a restarted phase would fail there.
            const auto n = period * 64 + frame + 1;
            const auto expected = std::sin (2.0 * M_PI * 1000.0 * n / 48000.0);
            EXPECT_NEAR (block.left[static_cast<std::size_t> (frame)], expected, 1.0e-4) << n;
            EXPECT_EQ (block.right[static_cast<std::size_t> (frame)], block.left[static_cast<std::size_t> (frame)]);
        }
    }
}

TEST (TestSignalGenerator, LevelAndChannelSelection)
{
    struct Case
    {
        const char* name;
        float level;
        std::int32_t channels;
        float leftPeak, rightPeak;
    };
    // Channel selection 0 means both, 1 left and 2 right. The peak for -6 dB is 10^(-6/20) =
    // 0.501.
    const Case cases[] = {
        { "-6 dB", -6.0f, 0, 0.501f, 0.501f },
        { "-85 dB is silent but overwrites", -85.0f, 0, 0.0f, 0.0f },
        { "right only", 0.0f, 2, 0.0f, 1.0f },
        { "left only", 0.0f, 1, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        TestSignalGenerator generator;
        generator.applySettings ({ true, 1000.0f, c.level, c.channels });
        EXPECT_EQ (generator.getSettings().channelSelect, c.channels);
        EXPECT_FLOAT_EQ (generator.getLevel(), c.level);

        Block block;
        generator.render (block.channels.data());
        float left = 0.0f, right = 0.0f;
        // 64 frames cover more than one 48-frame cycle, so the peak is reached within the block,
        // at the twelfth frame. A channel that was skipped would show 7.
        for (std::size_t frame = 0; frame < 64; ++frame)
        {
            left = std::max (left, std::abs (block.left[frame]));
            right = std::max (right, std::abs (block.right[frame]));
        }
        EXPECT_NEAR (left, c.leftPeak, 2.0e-3) << c.name;
        EXPECT_NEAR (right, c.rightPeak, 2.0e-3) << c.name;
    }
}
} // namespace Corvane

namespace Corvane
{
TEST (TestSignalGenerator, ItsParametersAreWhatTheMixerReads)
{
    TestSignalGenerator generator;
    EXPECT_STREQ (generator.getName(), "Test Signal Generator");
    const char* names[] = { "Enable", "Frequency", "Level", "Channel Select" };
    ASSERT_EQ (generator.getNumChildren(), 4);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_STREQ (generator.getChild (i)->getName(), names[i]);

    // 48000 / 12000 = 4 frames per cycle, so the first frame is sin 90° = 1 and the second sin
    // 180° = 0.
    generator.getChildByName ("Frequency")->setValue (Value::makeInt (12000), ChangeType::direct); // a quarter turn per frame
    generator.getChildByName ("Channel Select")->setValue (Value::makeInt (1), ChangeType::direct);
    generator.getChildByName ("Enable")->setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_FLOAT_EQ (generator.getFrequency(), 12000.0f);

    std::array<float, 64> left {}, right {};
    right.fill (5.0f);
    std::array<float*, 2> channels { left.data(), right.data() };
    generator.render (channels.data());
    EXPECT_NEAR (left[0], 1.0f, 1.0e-4);
    EXPECT_NEAR (left[1], 0.0f, 1.0e-4);
    EXPECT_EQ (right[0], 0.0f) << "left only: the right channel is overwritten with silence";
}
} // namespace Corvane
