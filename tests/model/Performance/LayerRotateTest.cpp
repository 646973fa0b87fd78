/*
 * Drives LayerRotate through notes and compares the tracks chosen for each one, with settings,
 * candidates and controller values that the tests supply. A Rotation ties these together: it
 * applies the settings, starts the rotation on an engine-side state and asks for one set of layers
 * per note. Each choice reads the candidates afresh and continues from the first layer remembered
 * in the state, so tests change the enabled tracks or the state between notes. The last test
 * leaves the engine out and checks how settings are written to and read from messages.
 */
#include "Object/ProductContext.h"
#include "Performance/ChannelValues.h"
#include "Performance/LayerRotate.h"
#include "SubRate/Components/Modulator/Trigger.pb.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

using namespace Corvane;
namespace zpm = ZubiProtocolMessage;

namespace
{
using Layers = std::vector<std::int32_t>;

/** A performance whose enabled instrument tracks the test sets. */
struct TestPerformance : LayerRotate::Owner
{
    void collectLayerCandidates (LayerRotate::Candidates& candidates) const override
    {
        // The struct may still hold an earlier result, so the count restarts at zero and then
        // serves as the write position.
        candidates.count = 0;
        for (const auto track : enabled)
            candidates.indices[static_cast<std::size_t> (candidates.count++)] = track;
    }

    std::vector<std::int32_t> enabled;
};

/** The performance's voice lanes: controller 1 is the one the tests move. */
struct Lanes : ChannelValues
{
    explicit Lanes (ProductContext& context) : ChannelValues (&context, 0) {}
    Performance* getPerformance() const override { return nullptr; }
    void controller1 (double value)
    {
        // The stored controller value is a whole number, so 51.2 becomes 51 here; the smoothed
        // state below keeps the fraction.
        controllers[1] = { static_cast<std::uint8_t> (value), 1 };
        smoothedControllers.states[0] = value;
    }
};

/** A sounding rotation over a test performance. */
struct Rotation
{
    // The settings are applied before startOnEngine, so the first note already sees the direction
    // and layer count of the test.
    Rotation (std::initializer_list<std::int32_t> tracks, LayerRotate::Direction direction, std::int32_t layers)
    {
        performance.enabled = tracks;
        rotate.getEnable().setValue (Value::makeInt (1), ChangeType::direct);
        rotate.getDirection().setValue (Value::makeInt (direction), ChangeType::direct);
        rotate.getLayersPerNote().setValue (Value::makeInt (layers), ChangeType::direct);
        rotate.startOnEngine (state, lanes);
    }

    Layers next()
    {
        LayerRotate::ChosenLayers chosen;
        rotate.chooseLayers (chosen);
        return Layers (chosen.indices.begin(), chosen.indices.begin() + chosen.count);
    }

    std::vector<Layers> notes (int count)
    {
        std::vector<Layers> result;
        for (int i = 0; i < count; ++i)
            result.push_back (next());
        return result;
    }

    // The order of these members matters: lanes is built from product and rotate from the address
    // of performance, and members are constructed in the order of declaration.
    ProductContext product;
    Lanes lanes { product };
    TestPerformance performance;
    LayerRotate rotate { &performance };
    LayerRotate::RotationState state;
};

std::vector<Layers> singles (std::initializer_list<std::int32_t> tracks)
{
    std::vector<Layers> result;
    for (const auto track : tracks)
        result.push_back ({ track });
    return result;
}
} // namespace

TEST (LayerRotate, OneLayerPerNoteWalksTheTracksInEachOrderedDirection)
{
    EXPECT_EQ (Rotation ({ 0, 1, 2, 3 }, LayerRotate::forward, 1).notes (6), singles ({ 0, 1, 2, 3, 0, 1 }));
    EXPECT_EQ (Rotation ({ 0, 1, 2, 3 }, LayerRotate::backward, 1).notes (6), singles ({ 3, 2, 1, 0, 3, 2 }));
    // The end tracks are not repeated at a turn: after 3 comes 2, and after 0 comes 1.
    EXPECT_EQ (Rotation ({ 0, 1, 2, 3 }, LayerRotate::forwardBackward, 1).notes (10), singles ({ 0, 1, 2, 3, 2, 1, 0, 1, 2, 3 }));
}

TEST (LayerRotate, SeveralLayersPerNoteWrapAround)
{
    EXPECT_EQ (Rotation ({ 0, 1, 2 }, LayerRotate::forward, 2).notes (4), (std::vector<Layers> { { 0, 1 }, { 1, 2 }, { 2, 0 }, { 0, 1 } }));
    // The direction moves the first layer; the second is still the next track up. The first layers
    // run 4, 3, 1, and the one above 4 wraps to 1.
    EXPECT_EQ (Rotation ({ 1, 3, 4 }, LayerRotate::backward, 2).notes (3), (std::vector<Layers> { { 4, 1 }, { 3, 4 }, { 1, 3 } }));
}

TEST (LayerRotate, ATrackThatGoesAwayOrComesBackIsStepped)
{
    Rotation forward ({ 0, 1, 2, 3 }, LayerRotate::forward, 1);
    EXPECT_EQ (forward.notes (2), singles ({ 0, 1 }));
    forward.performance.enabled = { 0, 2, 3 }; // the first of the previous note is disabled
    // Track 1 was played last and is gone, so the walk goes on with 2, the next candidate above
    // it.
    EXPECT_EQ (forward.notes (3), singles ({ 2, 3, 0 }));
    forward.performance.enabled = { 2, 3 }; // the last first layer (0) is gone: the next one above it
    EXPECT_EQ (forward.notes (1), singles ({ 2 }));

    Rotation bounce ({ 0, 1, 2, 3 }, LayerRotate::forwardBackward, 1);
    EXPECT_EQ (bounce.notes (5), singles ({ 0, 1, 2, 3, 2 }));
    bounce.performance.enabled = { 0, 1, 3 }; // gone while going backward: the one below
    // The last track was 2 on the way down, so the next is 1, then 0, where the walk turns upwards
    // again.
    EXPECT_EQ (bounce.notes (3), singles ({ 1, 0, 1 }));
    bounce.performance.enabled = { 0, 1 };
    bounce.state.lastFirstLayer = 5; // past every candidate: the last, then backward
    EXPECT_EQ (bounce.notes (3), singles ({ 1, 0, 1 }));
}

TEST (LayerRotate, WhenEveryCandidatePlaysTheNextNoteStartsOver)
{
    Rotation rotation ({ 0, 1, 2 }, LayerRotate::forward, 3);
    // A plain step would start the second note at 1 and give 1, 2, 0. Since all three candidates
    // played, it starts at 0 again.
    EXPECT_EQ (rotation.notes (2), (std::vector<Layers> { { 0, 1, 2 }, { 0, 1, 2 } }));

    rotation.performance.enabled = { 0, 1, 2, 3 };
    // The note before played all of its three candidates, so this one starts at 0 although a
    // fourth has joined. It plays three of four, so the next one steps to 1.
    EXPECT_EQ (rotation.next(), (Layers { 0, 1, 2 }));
    EXPECT_EQ (rotation.next(), (Layers { 1, 2, 3 }));

    rotation.performance.enabled = {};
    EXPECT_TRUE (rotation.next().empty());
}

TEST (LayerRotate, RestartsWhenEnabledOrStartedAndNotBeforeItSounds)
{
    Rotation rotation ({ 0, 1, 2, 3 }, LayerRotate::backward, 1);
    EXPECT_EQ (rotation.notes (2), singles ({ 3, 2 }));

    // Enabling again while it sounds: the next note starts from the last track again.
    rotation.rotate.getEnable().setValue (Value::makeInt (0), ChangeType::direct);
    rotation.rotate.getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    // Without the restart the walk would go on with 1 and 0.
    EXPECT_EQ (rotation.notes (2), singles ({ 3, 2 }));

    // Starting to sound again does the same; while stopped, enabling changes nothing on the engine.
    rotation.rotate.stopOnEngine();
    EXPECT_FALSE (rotation.rotate.isActiveOnEngine());
    // Clearing the flag by hand makes a later change visible: enabling while stopped must leave it
    // false.
    rotation.state.restart = false;
    rotation.rotate.getEnable().setValue (Value::makeInt (0), ChangeType::direct);
    rotation.rotate.getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_FALSE (rotation.state.restart);
    rotation.rotate.startOnEngine (rotation.state, rotation.lanes);
    EXPECT_EQ (rotation.next(), (Layers { 3 }));

    // Without an engine record no layer is chosen.
    LayerRotate unstarted { &rotation.performance };
    LayerRotate::ChosenLayers chosen;
    unstarted.chooseLayers (chosen);
    EXPECT_EQ (chosen.count, 0);
}

TEST (LayerRotate, AFiringResetTriggerStartsTheNextNoteOver)
{
    for (const auto direction : { LayerRotate::forward, LayerRotate::backward })
    {
        Rotation rotation ({ 0, 1, 2, 3 }, direction, 1);
        auto& reset = rotation.rotate.getResetTrigger();
        reset.getSourceSelector().setValue (Value::makeInt (5), ChangeType::direct); // controller 1
        reset.getThresholdParameter().setValue (Value::makeInt (50), ChangeType::direct);
        // Rotation has already started once with an untouched controller. Starting again after
        // setting 51.2 lets the first poll find nothing crossed.
        rotation.lanes.controller1 (51.2);
        rotation.rotate.startOnEngine (rotation.state, rotation.lanes);

        const auto first = rotation.notes (2);
        rotation.rotate.pollReset (rotation.state, rotation.lanes);
        // Two notes have played, so an undisturbed walk gives 2 forward (0, 1, 2) or 1 backward
        // (3, 2, 1).
        EXPECT_EQ (rotation.next(), singles ({ direction == LayerRotate::forward ? 2 : 1 })[0]) << "nothing crossed";

        rotation.lanes.controller1 (80.0);
        rotation.rotate.pollReset (rotation.state, rotation.lanes);
        EXPECT_EQ (rotation.next(), first[0]) << "the reset fired";
    }
}

TEST (LayerRotate, RandomPicksDistinctTracksFromTheGenerator)
{
    Rotation rotation ({ 0, 2, 4, 6, 8 }, LayerRotate::random, 3);

    // The generator's first value from state 0 is 907633515: 0.2113 of the range, so the
    // first pick is position 1 of 5 (track 2).
    const auto first = rotation.next();
    ASSERT_EQ (first.size(), 3u);
    // 0.2113 times 5 candidates is about 1.06, which truncates to position 1.
    EXPECT_EQ (first[0], 2);
    EXPECT_EQ (rotation.state.lastFirstLayer, 2);

    for (int note = 0; note < 50; ++note)
    {
        const auto layers = rotation.next();
        ASSERT_EQ (layers.size(), 3u);
        // A set drops duplicates, so a size of 3 proves that the picks differ.
        EXPECT_EQ (std::set<std::int32_t> (layers.begin(), layers.end()).size(), 3u) << note;
        for (const auto track : layers)
            EXPECT_TRUE (track % 2 == 0 && track <= 8) << track;
        EXPECT_EQ (rotation.state.lastFirstLayer, layers[0]);
    }
}

TEST (LayerRotate, StoresItsSettingsAndReadsMissingOrUnknownValuesAsDefaults)
{
    // This test asks for no layers, so the settings can be checked with a null owner.
    LayerRotate rotate { nullptr };
    EXPECT_STREQ (rotate.getTypeName(), "LayerRotate");
    ASSERT_EQ (rotate.getNumChildren(), 4);
    EXPECT_STREQ (rotate.getChild (0)->getName(), "Enable");
    EXPECT_STREQ (rotate.getChild (1)->getName(), "Direction");
    EXPECT_STREQ (rotate.getChild (2)->getName(), "Layers Per Note");
    EXPECT_STREQ (rotate.getChild (3)->getName(), "Reset");
    EXPECT_FALSE (rotate.getResetTrigger().hasTriggerAtNoteOn());
    EXPECT_EQ (rotate.getDirection().getValueAsString (false), "Forward");
    EXPECT_EQ (rotate.getLayersPerNote().getStoredInt(), 1);

    rotate.getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    rotate.getDirection().setValue (Value::makeInt (LayerRotate::forwardBackward), ChangeType::direct);
    rotate.getLayersPerNote().setValue (Value::makeInt (3), ChangeType::direct);

    // -30 differs from the default of 50, so the later comparison shows that the trigger travels
    // with the message.
    rotate.getResetTrigger().getThresholdParameter().setValue (Value::makeInt (-30), ChangeType::direct);

    zpm::LayerRotate written;
    rotate.writeToMessage (written);
    EXPECT_TRUE (written.has_reset_trigger());
    EXPECT_TRUE (written.enable().value());
    EXPECT_EQ (written.direction().value(), zpm::LayerRotate::FORWARD_BACKWARD);
    EXPECT_EQ (written.num_layers_per_note().value(), 3);

    LayerRotate copy { nullptr };
    ASSERT_TRUE (copy.readFromBuffer (written.SerializeAsString()));
    EXPECT_EQ (copy.getEnable().getStoredInt(), 1);
    EXPECT_EQ (copy.getDirection().getValueAsString (false), "Forward/Backward");
    EXPECT_EQ (copy.getLayersPerNote().getStoredInt(), 3);
    EXPECT_EQ (copy.getResetTrigger().getThresholdParameter().getStoredInt(), -30);

    // An empty message: off, "Forward", the stored 0 layers held at the least, 1, and the
    // default trigger.
    copy.readFromMessage (zpm::LayerRotate());
    EXPECT_EQ (copy.getResetTrigger().getThresholdParameter().getStoredInt(), 50);
    EXPECT_EQ (copy.getEnable().getStoredInt(), 0);
    EXPECT_EQ (copy.getDirection().getStoredInt(), LayerRotate::forward);
    EXPECT_EQ (copy.getLayersPerNote().getStoredInt(), 1);

    zpm::LayerRotate unknown;
    unknown.mutable_direction()->set_value (7);
    // The copy holds Forward after the empty message. Setting random first ensures that the
    // Forward expected below comes from reading the unknown 7.
    copy.getDirection().setValue (Value::makeInt (LayerRotate::random), ChangeType::direct);
    copy.readFromMessage (unknown);
    EXPECT_EQ (copy.getDirection().getValueAsString (false), "Forward");
}
