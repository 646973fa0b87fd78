// The test instrument's randomize call over 127.0.0.1: what each scale moves, and requests it
// refuses without changing anything.

#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"
#include "Parameter/ParameterDescriptor.h"
#include "Undo/UndoManagerBase.h"

#include "Products/Common/MainLib/CommonProductMessages.pb.h"

#include <gtest/gtest.h>

#include <string>

namespace CorvaneEditorTest
{
namespace
{
using Request = ZubiProtocolMessage::CommonProduct::RandomizeRequest;
using CorvaneTest::TestInstrumentFixture;

// Paths count from 0: slotA is the first insert effect of the program on track 0, which a
// randomize call for layer 0 reaches, as one for layer 1 reaches Tracks|1.
const std::string programA = "|Current Performance|Object|Tracks|0|Object|Program";
const std::string slotA = programA + "|Effect Rack|Insert Effects|0";
const std::string knob1 = "|Current Performance|Object|Macro Modifiers|0|Value";
} // namespace

TEST (TestRandomizerTest, ABadScopeIndexOrLayerIsRefusedAndChangesNothing)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connectProductClient (testInstrument.getPort(), "Randomizer");
    ASSERT_NE (client, nullptr);

    // One known edit, so that the undo list has a top to keep.
    setValueAndWait (*client, knob1, 10);
    auto knob = client->getObject (knob1);
    ASSERT_NE (knob, nullptr);
    auto* undo = knob->getUndoManager();
    ASSERT_NE (undo, nullptr);
    // Read once the edit has been waited for, this names the newest undo step; an accepted
    // randomize call would put its own name, "Randomize", in its place.
    const auto topBefore = undo->getUndoDescription();

    // Each row breaks one thing: the scope index (4 and -1 for an effect, 4 for a layer, 7 for a
    // lane), the layer (4 and -1), or the scope. The last two rows use index 0 and layer 0, which
    // SCOPE_EFFECT takes in the next test, so there the scope is what gets refused.
    const struct
    {
        int scope, scopeIndex, layer;
    } refused[] = {
        { Request::SCOPE_EFFECT, 4, 0 },          { Request::SCOPE_EFFECT, -1, 0 },       { Request::SCOPE_LAYER, 4, 0 },
        { Request::SCOPE_FILTER, 0, 4 },          { Request::SCOPE_AMP, 0, -1 },          { Request::SCOPE_SEQUENCE_LANE, 7, 0 },
        { Request::SCOPE_ORRERY_PHYSICS, 0, 0 }, { 99, 0, 0 },
    };
    // The rows list the scope first, but the call takes the layer first. Full scales and enables
    // on give a request that was wrongly taken the most to change.
    for (const auto& r : refused)
        EXPECT_FALSE (client->sendRandomize (r.layer, r.scope, r.scopeIndex, 1.0f, 1.0f, true, 1.0f))
            << "scope " << r.scope << " index " << r.scopeIndex << " layer " << r.layer;

    ASSERT_TRUE (client->checkpoint (30000));
    EXPECT_EQ (knob->getValue().toInt64(), 10);
    EXPECT_EQ (undo->getUndoDescription(), topBefore);
}

TEST (TestRandomizerTest, EffectEnablesMoveOnlyWhenAskedAndEveryValueStaysInRange)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connectProductClient (testInstrument.getPort(), "Randomizer");
    ASSERT_NE (client, nullptr);

    // Looked up by name, so the test does not depend on the place of the chorus in the list. The
    // type is set before Enable and Depth are fetched, since both lie under the slot's object.
    const auto chorus = indexOfChoice (*client, slotA + "|Type", "Modern Chorus");
    ASSERT_GT (chorus, 0);
    setValueAndWait (*client, slotA + "|Type", chorus);
    auto enable = client->getObject (slotA + "|Object|Enable");
    auto depth = client->getObject (slotA + "|Object|Depth");
    ASSERT_NE (enable, nullptr);
    ASSERT_NE (depth, nullptr);
    const auto enabledBefore = enable->getValue().toInt64();
    const auto depthBefore = depth->getValue().toInt64();

    // Without effect enables and with no knob scale nothing moves, however often.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (client->sendRandomize (0, Request::SCOPE_ALL_EFFECTS, 0, 0.0f, 0.0f, false, 0.0f));
    // A request with all scales at zero is still taken and returns true; only its effect is empty,
    // which the two unchanged values show.
    ASSERT_TRUE (client->checkpoint (30000));
    EXPECT_EQ (enable->getValue().toInt64(), enabledBefore);
    EXPECT_EQ (depth->getValue().toInt64(), depthBefore);

    // With them, the enable takes both states over a few tries (each 1 in 2).
    bool flipped = false;
    // Stops at the first flip. At 1 in 2 for each try, all 20 leave the state alone about once in
    // a million runs (1 in 2^20 = 1,048,576).
    for (int i = 0; i < 20 && ! flipped; ++i)
    {
        ASSERT_TRUE (client->sendRandomize (0, Request::SCOPE_EFFECT, 0, 0.0f, 0.0f, true, 0.0f));
        ASSERT_TRUE (client->checkpoint (30000));
        flipped = enable->getValue().toInt64() != enabledBefore;
    }
    EXPECT_TRUE (flipped);
    EXPECT_EQ (depth->getValue().toInt64(), depthBefore);
    EXPECT_EQ (enable->getUndoManager()->getUndoDescription(), "Randomize");

    // The full knob scale moves the depth anywhere in its range, never beyond.
    auto* descriptor = depth->getParameterDescriptor();
    ASSERT_NE (descriptor, nullptr);
    bool moved = false;
    // All ten rounds run, unlike the loop above, so that each drawn value is checked against the
    // range. The flag gathers over the rounds: one draw that lands on the old depth does not fail
    // the test.
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE (client->sendRandomize (0, Request::SCOPE_EFFECT, 0, 1.0f, 0.0f, false, 0.0f));
        ASSERT_TRUE (client->checkpoint (30000));
        const auto value = depth->getValue().toInt64();
        EXPECT_GE (value, descriptor->getMinInt());
        EXPECT_LE (value, descriptor->getMaxInt());
        moved = moved || value != depthBefore;
    }
    EXPECT_TRUE (moved);
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
TEST (TestRandomizerTest, EveryScopeTheProductsMenuSendsIsTakenAsOneUndoStep)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connectProductClient (testInstrument.getPort(), "Randomizer");
    ASSERT_NE (client, nullptr);
    auto knob = client->getObject (knob1);
    ASSERT_NE (knob, nullptr);
    auto* undo = knob->getUndoManager();
    ASSERT_NE (undo, nullptr);

    // Every code of the product's menu, as its client maps it, on layer B, which plays a wave sequence.
    setValueAndWait (*client, "|Current Performance|Object|Tracks|1|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Type", 1);
    for (std::uint32_t code = 0; code <= 25; ++code)
    {
        // One menu code gives both a scope and its index; layer 1 is layer B, counted from 0. The
        // checkpoint inside the loop ties a failure to the code that caused it.
        const auto [scope, index] = client->getRandomizeScope (code);
        EXPECT_TRUE (client->sendRandomize (1, scope, index, 0.5f, 0.5f, true, 0.5f)) << "code " << code;
        ASSERT_TRUE (client->checkpoint (30000)) << "code " << code;
    }
    EXPECT_EQ (undo->getUndoDescription(), "Randomize");
}
} // namespace CorvaneEditorTest
