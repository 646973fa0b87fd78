#include "Sequencing/LfoPhaseIncrement.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Corvane;

TEST (LfoPhaseIncrement, FreeAndSynchronisedRates)
{
    MidiSyncManager::SyncPosition sync;
    double state = 0.5;
    EXPECT_EQ (getLfoPhaseIncrement (sync, state, 0, 1.0f, 120.0f, 12, 1), 89478);
    EXPECT_EQ (state, 0.0);
    EXPECT_EQ (getLfoPhaseIncrement (sync, state, 7, 1.0f, 120.0f, 12, 1), 89478) << "an unknown mode is free";

    // A quarter note at 120 BPM: one cycle every 375 ticks, the remainder carried so that it never drifts.
    for (const std::int32_t mode : { 1, 2 })
    {
        sync.delta = 274877907;
        state = 0.0;
        std::int64_t phase = 0;
        for (int tick = 0; tick < 375 * 8; ++tick)
        {
            const auto increment = getLfoPhaseIncrement (sync, state, mode, 0.0f, 120.0f, 12, 1);
            ASSERT_TRUE (increment == 178956 || increment == 178957) << increment;
            phase += static_cast<std::int64_t> (increment) * 64;
        }
        EXPECT_NEAR (static_cast<double> (phase) / 4294967296.0, 8.0, 1e-4) << "mode " << mode;
    }

    // "Off" has no cycle length: the phase holds.
    state = 0.3;
    EXPECT_EQ (getLfoPhaseIncrement (sync, state, 2, 0.0f, 120.0f, 0, 1), 0);
    EXPECT_EQ (state, 0.0);
}
