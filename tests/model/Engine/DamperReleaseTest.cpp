// The amplitude envelope's release lengthened by the damper pedal, asked with the voice data of a
// voice the running root started: the voice's patch's half-damper, its track's damper value and
// the product's answer on the extended damper range decide the factor.
#include "TestAmpTrackRoot.h"

#include "Voice/Piano/GeneralAmpEGBase.h"
#include "Voice/SoundingVoiceVector.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
struct DamperRangeProduct : TestProduct
{
    bool supportsExtendedDamperRange() override { return extended; }
    bool extended = false;
};

using DamperRelease = TestAmpTrackRoot<DamperRangeProduct>;
} // namespace

TEST_F (DamperRelease, TheReleaseFollowsTheTracksDamperAsFarAsThePatchAndTheProductLet)
{
    ASSERT_TRUE (patch->hasHalfDamper());
    auto* voice = startVoice (60, 100);
    ASSERT_NE (voice, nullptr);

    GeneralAmpEGBase envelope (nullptr, 1);
    envelope.getLevelParameter (3).setValue (Value::makeInt (0), ChangeType::direct); // sustain level 0
    const auto& data = voice->getVoiceVector();
    const auto lane = voice->getLane();
    const auto releaseTicks = [&] {
        EGSubRateParams block;
        block.stage[static_cast<std::size_t> (lane)] = EGSubRateParams::release;
        return envelope.getStageTicks (EGSubRateParams::release, data, block, lane);
    };
    const auto plain = releaseTicks();
    ASSERT_GT (plain, 0);
    const auto scaled = [&] (std::int32_t d) { return static_cast<std::int32_t> (GeneralAmpEGBase::damperFactor (d, 1.0229166666666667f) * static_cast<float> (plain)); };

    struct Case
    {
        const char* what;
        std::uint8_t damper;
        bool halfDamper, extended;
        std::int32_t expected;
    };
    const Case cases[] {
        { "pedal up", 0, true, true, plain },
        { "half pedal", 40, true, false, scaled (40) },
        { "full pedal, the product's extended range", 127, true, true, scaled (127) },
        { "full pedal counts as 64 without it", 127, true, false, scaled (64) },
        { "the patch's half-damper off", 127, false, true, plain },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editLocked ([&] { patch->getHalfDamper().setValue (Value::makeInt (c.halfDamper ? 1 : 0), ChangeType::direct); });
        product.extended = c.extended;
        play (0xB0, 64, c.damper);
        ASSERT_TRUE (renderUntil ([&] { return data.getChannelValues()->controllers[64].value == c.damper; }));
        EXPECT_EQ (releaseTicks(), c.expected);
    }
    play (0xB0, 64, 0);
    play (0x80, 60, 0);
}
} // namespace CorvaneTest
