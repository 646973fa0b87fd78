/*
 * Checks that the common settings of a stored effect, its enable switch and wet/dry amount, can be
 * read from the data bytes without knowing which algorithm wrote them. The tests hand-write
 * protobuf bytes or serialize a skeleton, wrap them in an Effect and compare what comes back. Two
 * outcomes must stay apart: data that lacks the common part yields an empty message with default
 * values, while malformed data yields a null pointer.
 */
#include "Mixer/EffectCommonOfEffect.h"

#include "SubRate/Fx/EffectSkeleton.pb.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

using CorvaneTest::fromHex;
namespace zpm = ZubiProtocolMessage;

namespace
{
zpm::Effect effectWithData (const std::string& data)
{
    zpm::Effect effect;
    effect.set_name ("Delay");
    effect.set_type_uuid (std::string (16, '\x42'));
    effect.set_data (data);
    return effect;
}
} // namespace

TEST (EffectCommonOfEffect, ReadsTheCommonPartWhateverTheAlgorithmAddsAroundIt)
{
    // common { enable on, wet/dry -40.0 }, then algorithm fields 2 (varint), 3 (text) and 15 (fixed32).
    const std::string data = fromHex ("0a 0b 0a 02 08 01 12 05 0d 00 00 20 c2"
                                      " 10 96 01 1a 03 61 62 63 7d 00 00 80 3f");
    const auto common = Corvane::effectCommonOfEffect (effectWithData (data));
    ASSERT_NE (common, nullptr);
    EXPECT_TRUE (common->enable().value());
    EXPECT_EQ (common->wet_dry_signed_percent().value(), -40.0f);
    // The algorithm's own fields sit beside field 1, not inside it, so nothing of them may turn up
    // in the common part.
    EXPECT_TRUE (common->GetReflection()->GetUnknownFields (*common).empty());
}

TEST (EffectCommonOfEffect, DataWithoutCommonGivesAnEmptyCommonPart)
{
    for (const std::string& hex : { std::string(), std::string ("10 05 1a 01 41") })
    {
        const auto common = Corvane::effectCommonOfEffect (effectWithData (fromHex (hex)));
        ASSERT_NE (common, nullptr) << hex;
        EXPECT_FALSE (common->has_enable()) << hex;
        EXPECT_FALSE (common->enable().value()) << hex;
        EXPECT_EQ (common->wet_dry_signed_percent().value(), 0.0f) << hex;
    }
}

TEST (EffectCommonOfEffect, DataThatDoesNotParseGivesNoCommonPart)
{
    // In the last entry the lengths nest correctly, but the fixed32 tag 0d promises four bytes and
    // one follows.
    const std::vector<std::string> broken = {
        "0a 05 0a 02",            // common cut short
        "0a 02 0a 05",            // enable longer than common
        "ff",                     // truncated tag
        "0a 04 12 02 0d 00",      // wet/dry float cut short
    };
    for (const auto& hex : broken)
        EXPECT_EQ (Corvane::effectCommonOfEffect (effectWithData (fromHex (hex))), nullptr) << hex;
}

TEST (EffectCommonOfEffect, ResultIsAnIndependentCopy)
{
    zpm::EffectSkeleton skeleton;
    skeleton.mutable_common()->mutable_wet_dry_signed_percent()->set_value (75.0f);
    auto effect = effectWithData (skeleton.SerializeAsString());

    auto common = Corvane::effectCommonOfEffectData (effect.data());
    ASSERT_NE (common, nullptr);
    // Emptying the source string first shows that the result does not point into it.
    effect.clear_data();
    common->mutable_wet_dry_signed_percent()->set_value (10.0f);
    EXPECT_EQ (Corvane::effectCommonOfEffect (effectWithData (skeleton.SerializeAsString()))->wet_dry_signed_percent().value(), 75.0f);
    EXPECT_EQ (common->wet_dry_signed_percent().value(), 10.0f);
}
