/*
 * Checks a mixer through a product context that owns it: how many slots it serves, how a bus is
 * looked up by text, what taking and releasing a slot does to the slot's record, and how slots are
 * linked into chains. The slot count depends on a global configuration, so tests that need a
 * particular count set it before they build the product. Records and chain links are read straight
 * from the mixer's table, which shows the stored state and not just the return values.
 */
#include "MixerTestProduct.h"

#include "Catalogue/Performance/SynthLimits.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
// Holds the global synth limits for one scope. Declared before the product, it is in force when
// the mixer is built and outlives it; the destructor puts the default configuration back so that
// later tests do not inherit these numbers.
struct Limits
{
    Limits (std::int32_t instrumentTracks, std::int32_t auxTracks)
    {
        SynthLimits::Configuration limits;
        limits.nominalMaxInstrumentTracks = instrumentTracks;
        limits.nominalMaxAuxTracks = auxTracks;
        SynthLimits::setConfiguration (limits);
    }

    ~Limits() { SynthLimits::setConfiguration ({}); }
};
} // namespace

TEST (Mixer, ServesTwoPerformancesOfTracksOrAllThirtySixSlots)
{
    // Each row is instrument tracks, aux tracks, expected slots. Two performances need twice the
    // sum: (6 + 2) * 2 = 16 and (16 + 2) * 2 = 36. With both limits at 0 the full capacity is
    // served, not an empty table.
    const std::tuple<std::int32_t, std::int32_t, std::int32_t> cases[] = { { 6, 2, 16 }, { 16, 2, 36 }, { 0, 0, 36 } };

    for (const auto& [instrument, aux, capacity] : cases)
    {
        const Limits limits (instrument, aux);
        MixerTestProduct product;
        EXPECT_EQ (product.mixer.getSlotAllocator().numSlots, capacity) << instrument << " + " << aux;
    }
}

TEST (Mixer, FindsTheMainOutputByNameOrAliasInAnyCaseButNotByItsDisplayName)
{
    MixerTestProduct product;
    const auto& outputs = product.mixer.getOutputs();
    ASSERT_EQ (outputs.size(), 1);
    EXPECT_EQ (outputs[0].getName(), "Main");
    EXPECT_EQ (outputs[0].getDisplayName(), "Main Out");
    EXPECT_EQ (product.mixer.getInputs().size(), 0);

    for (const char* text : { "Main", "MAIN", "main", "Master", "mAsTeR", "" })
        EXPECT_EQ (Mixer::findBusByName (outputs, text), 0) << text;
    // The whole text has to match: "Mains" merely begins with the bus name. A miss answers -1, and
    // so does a search in the empty input list.
    for (const char* text : { "Main Out", "Mains", "Aux" })
        EXPECT_EQ (Mixer::findBusByName (outputs, text), -1) << text;
    EXPECT_EQ (Mixer::findBusByName (product.mixer.getInputs(), "Main"), -1);
}

TEST (Mixer, AllocationResetsTheRecordAndAFullTableRefusesWithoutChange)
{
    const Limits limits (2, 0);
    MixerTestProduct product;
    auto& mixer = product.mixer;
    auto& allocator = mixer.getSlotAllocator();
    ASSERT_EQ (allocator.numSlots, 4);

    // What a previous sound left in slot 0.
    auto& record = mixer.getMixerSlot (0);
    record.generation = 7;
    record.mark = 1;
    record.chain.insertSlots[2] = 3;
    record.chain.eqPosition = 1;
    record.chain.eq.enabled = 0x101;
    record.chain.eq.trim = 0.5f;
    record.chain.eq.peaking[3] = 0.25f;
    record.inputSource = { 3, 1, 0 };
    record.inputGain = 1.0f;
    record.mainRoute = { { 4, 0, 0 }, { 1.0f, 0.0f, 0.0f, 1.0f } };
    record.sends[3] = { { 3, 2, 0 }, { 0.5f, 0.5f, 0.5f, 0.5f } };
    record.finalGain = 0.0f;
    allocator.slotsReserved = 1;

    ASSERT_EQ (mixer.allocateMixerSlot(), 0);
    // The generation counts on from 7 instead of restarting, so it differs from the value the
    // previous sound left.
    EXPECT_EQ (record.generation, 8);
    EXPECT_EQ (record.mark, 0);
    EXPECT_EQ (record.chain.insertSlots[2], 255);
    EXPECT_EQ (record.chain.eqPosition, 1) << "the EQ position stays";
    EXPECT_EQ (record.chain.eq.enabled, 0x100) << "only the low byte of the EQ's enabled word is cleared";
    EXPECT_FLOAT_EQ (record.chain.eq.trim, 1.0f);
    EXPECT_FLOAT_EQ (record.chain.eq.peaking[3], 0.0f);
    EXPECT_EQ (record.inputSource.kind, 3) << "the input source stays";
    EXPECT_FLOAT_EQ (record.inputGain, 0.0f);
    EXPECT_EQ (record.mainRoute.address.kind, 0);
    EXPECT_FLOAT_EQ (record.mainRoute.gains[3], 0.0f);
    EXPECT_EQ (record.sends[3].address.kind, 0);
    EXPECT_FLOAT_EQ (record.sends[3].gains[0], 0.0f);
    EXPECT_FLOAT_EQ (record.finalGain, 1.0f);
    EXPECT_EQ (allocator.slotsReserved, 0);

    // The first take used up the only reservation, so these three run without one. They fill slots
    // 1 to 3, and the fifth take is refused.
    for (std::int32_t expected = 1; expected < 4; ++expected)
        EXPECT_EQ (mixer.allocateMixerSlot(), expected);
    EXPECT_EQ (mixer.allocateMixerSlot(), -1);
    EXPECT_EQ (mixer.getNumSlotsInUse(), 4);
    EXPECT_EQ (allocator.slotsReserved, 0) << "never below 0";

    // Releasing silences the routes but keeps the final gain; a free or foreign index changes nothing.
    record.sends[1] = { { 2, 5, 0 }, { 1.0f, 1.0f, 1.0f, 1.0f } };
    record.chain.insertSlots[0] = 9;
    mixer.releaseMixerSlot (0);
    EXPECT_EQ (record.sends[1].address.kind, 0);
    EXPECT_FLOAT_EQ (record.sends[1].gains[2], 0.0f);
    EXPECT_EQ (record.chain.insertSlots[0], 255);
    EXPECT_FLOAT_EQ (record.finalGain, 1.0f);
    EXPECT_EQ (mixer.getNumSlotsInUse(), 3);

    // Slot 0 was released just above, -1 and 4 lie outside the 4 slots, and 35 would be an index
    // only at the full capacity of 36. None of them may lower the count again.
    for (const auto index : { 0, -1, 4, 35 })
        mixer.releaseMixerSlot (index);
    EXPECT_EQ (mixer.getNumSlotsInUse(), 3);
    EXPECT_EQ (allocator.slotsBeingFreed, 0);
    EXPECT_EQ (mixer.allocateMixerSlot(), 0);
}

TEST (Mixer, ChainsLinkBothWaysAndClearingUnlinksEveryMember)
{
    MixerTestProduct product;
    auto& mixer = product.mixer;
    auto& table = mixer.getSlotTable();

    // Appending answers the slot that was the tail before: -1 for an empty chain, then 5, then 2.
    // The order is that of the calls, not of the slot numbers.
    EXPECT_EQ (mixer.appendToMixerChain (1, 5), -1);
    EXPECT_EQ (mixer.appendToMixerChain (1, 2), 5);
    EXPECT_EQ (mixer.appendToMixerChain (1, 9), 2);
    EXPECT_EQ (table.heads[1], 5);
    EXPECT_EQ (table.tails[1], 9);
    EXPECT_EQ (table.heads[0], -1);

    // Each row is slot, previous, next for the chain 5, 2, 9; -1 ends it on either side.
    const std::int16_t expected[][3] = { { 5, -1, 2 }, { 2, 5, 9 }, { 9, 2, -1 } };
    for (const auto& [slot, previous, next] : expected)
    {
        EXPECT_EQ (table.requests[slot].previous, previous) << slot;
        EXPECT_EQ (table.requests[slot].next, next) << slot;
    }

    mixer.clearMixerChain (1);
    EXPECT_EQ (table.heads[1], -1);
    EXPECT_EQ (table.tails[1], -1);
    // Resetting head and tail is not enough: a member that kept its links would still lead into
    // the old chain.
    for (const auto slot : { 5, 2, 9 })
    {
        EXPECT_EQ (table.requests[slot].previous, -1);
        EXPECT_EQ (table.requests[slot].next, -1);
    }
}
} // namespace CorvaneTest
