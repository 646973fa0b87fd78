#pragma once

// A cost ledger's peers that hold nothing to reclaim. Header-only: only the suites that link the
// model may include it.

#include "Engine/SystemCost.h"

namespace CorvaneTest
{
/** Peers with no held sounds and no voices to steal. */
struct NoCostPeers : Corvane::SystemCost::Peers
{
    void reclaimHeldCosts (std::int32_t, std::int32_t) override {}
    void stealForCycles (std::int32_t) override {}
    void stealOldest (std::int32_t) override {}
};
} // namespace CorvaneTest
