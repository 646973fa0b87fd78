/*
 * Follows one track from no stored key zone, through the older range alone, to both stored,
 * checking when the older range is offered as a fallback.
 */
#include "Bank/TrackKeyZone.h"

#include <gtest/gtest.h>

// Older tracks are built here through the deprecated field on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

TEST (TrackKeyZone, OlderRangeOnlyWithoutTheCurrentZone)
{
    ZubiProtocolMessage::TrackCommon common;
    EXPECT_EQ (Corvane::deprecatedKeyZoneFallback (common), nullptr) << "neither stored: defaults";

    auto* older = common.mutable_key_zone_deprecated();
    older->mutable_min()->set_value (36);
    older->mutable_max()->set_value (84);
    const auto* fallback = Corvane::deprecatedKeyZoneFallback (common);
    ASSERT_NE (fallback, nullptr);
    EXPECT_EQ (fallback->min().value(), 36);
    EXPECT_EQ (fallback->max().value(), 84);

    // Just the minimum is set, yet the zone now exists as a message, so the older range is passed
    // over whole, its maximum of 84 included.
    common.mutable_key_zone()->mutable_range()->mutable_min()->set_value (48);
    EXPECT_EQ (Corvane::deprecatedKeyZoneFallback (common), nullptr) << "the current zone wins";
}
