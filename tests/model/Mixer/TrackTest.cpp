/*
 * Builds tracks of the different kinds without an audio engine and checks their child trees, their
 * stored settings, the gains they write for the mixer and how they switch themselves off.
 * Parameters are set through the tree, and the result is read back from the parameters, from a
 * message or from a mixer channel request. Tracks made without a product stand alone; where a bus
 * or the edit queue is needed, a product is passed in or reached through a parent.
 */
#include "MixerTestProduct.h"

#include "Mixer/AudioTrack.h"
#include "Mixer/AuxTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/OffTrack.h"
#include "Object/ProductContext.h"

#include <mutex>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Corvane;

namespace
{
// Names come in child order, so the comparisons fail on a changed order as well as on a missing
// child.
std::vector<std::string> childNames (const ServerObject& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());
    return names;
}

void expectMatrix (const float* actual, const Track::Matrix& expected, const char* what)
{
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-6f) << what << " gain " << i;
}
} // namespace

TEST (Track, ChildrenFollowTheKind)
{
    const std::vector<std::string> withSolo { "Output", "Sends", "Enable", "Mute", "Solo", "Enable Damper", "Enable Other Controllers",
                                              "Key Zone", "Velocity Zone", "Use Global MIDI Channel", "MIDI Input Channel" };
    auto withoutSolo = withSolo;
    // Index 4 is "Solo". A name added before it in the list above would make this remove the wrong
    // one.
    withoutSolo.erase (withoutSolo.begin() + 4);

    const std::vector<std::string> rackAndModulators { "Effect Rack", "Modulators", "Modulation Matrix", "Mixer MIDI Control" };
    auto audio = rackAndModulators;
    audio.insert (audio.end(), withSolo.begin(), withSolo.end());
    audio.insert (audio.end(), { "Audio Input Source", "Audio Input Channel Select", "Monitor Audio Input" });
    auto aux = rackAndModulators;
    aux.insert (aux.end(), withoutSolo.begin(), withoutSolo.end());

    // Instrument tracks begin with their own children and have no effect rack or modulation
    // entries of the kind the other two share.
    std::vector<std::string> instrument { "Loading Track Data", "Program", "Arpeggiator", "Octave Shift", "Tune", "Vector EG Volume Control Output" };
    instrument.insert (instrument.end(), withSolo.begin(), withSolo.end());
    instrument.emplace_back ("Gate Led");

    EXPECT_EQ (childNames (InstrumentTrack()), instrument);
    EXPECT_EQ (childNames (AudioTrack (nullptr, nullptr)), audio);
    EXPECT_EQ (childNames (AuxTrack (nullptr, nullptr)), aux);
    EXPECT_TRUE (childNames (OffTrack()).empty());
    // An off track is an empty placeholder: no children, and it reports that it cannot sound.
    EXPECT_FALSE (OffTrack().canSound());
}

TEST (Track, TheDefaultCommonMessageGivesTheDefaults)
{
    AudioTrack track (nullptr, nullptr);
    // Everything is first moved away from its default, so a read that skipped a field would show.
    track.getEnable().setValue (Value::makeInt (0), 2);
    track.getMute().setValue (Value::makeInt (1), 2);
    track.getUseGlobalMidiChannel().setValue (Value::makeInt (0), 2);
    track.getMidiInputChannel().setValue (Value::makeInt (5), 2);
    track.getOutput().getPan().setValue (Value::makeInt (40), 2);
    track.getSends().createChildren (0, 2, 2);
    track.getKeyZone().getChild (0)->setValue (Value::makeInt (30), 2);

    // No field is set in the default instance, so each value has to come from a default: Enable
    // goes back to 1, the added sends disappear and the key zone starts at 0 again.
    track.readCommonFromMessage (ZubiProtocolMessage::TrackCommon::default_instance());
    EXPECT_EQ (track.getEnable().getStoredInt(), 1);
    EXPECT_EQ (track.getMute().getStoredInt(), 0);
    EXPECT_EQ (track.getUseGlobalMidiChannel().getStoredInt(), 1);
    EXPECT_EQ (track.getMidiInputChannel().getStoredInt(), -1);
    // While the global channel is in use, the track's own channel is disabled.
    EXPECT_FALSE (track.getMidiInputChannel().isEnabled());
    EXPECT_EQ (track.getOutput().getVolume().getStoredInt(), 0) << "0.0 dB";
    EXPECT_EQ (track.getOutput().getPan().getStoredInt(), 0);
    EXPECT_EQ (track.getSends().getNumChildren(), 0);
    EXPECT_EQ (track.getKeyZone().getChild (0)->getValue().getInt(), 0);
}

TEST (Track, CommonSettingsSurviveAWriteAndRead)
{
    InstrumentTrack track;
    track.getMute().setValue (Value::makeInt (1), 2);
    track.getSolo().setValue (Value::makeInt (1), 2);
    track.getOutput().getVolume().setValue (Value::makeInt (-120), 2);
    // Two sends are made but only the second is changed, so the first shows the values a new send
    // gets after the round trip.
    track.getSends().createChildren (0, 2, 2);
    track.getSends().getSend (1)->getRouting().setValue (Value::makeInt (Track::TrackSend::preFader), 2);
    track.getSends().getSend (1)->getVolume().setValue (Value::makeInt (-60), 2);

    ZubiProtocolMessage::TrackCommon message;
    track.writeCommonToMessage (message);
    InstrumentTrack copy;
    copy.readCommonFromMessage (message);
    EXPECT_EQ (copy.getMute().getStoredInt(), 1);
    EXPECT_EQ (copy.getSolo().getStoredInt(), 1);
    EXPECT_EQ (copy.getOutput().getVolume().getStoredInt(), -120);
    ASSERT_EQ (copy.getSends().getNumChildren(), 2);
    EXPECT_TRUE (copy.getSends().getSend (1)->isPreFader());
    EXPECT_EQ (copy.getSends().getSend (1)->getVolume().getStoredInt(), -60);
    EXPECT_EQ (copy.getSends().getSend (0)->getVolume().getStoredInt(), -850) << "a new send starts silent";

    // An aux track has no "Solo": it writes none and ignores a stored one.
    AuxTrack aux (nullptr, nullptr);
    ZubiProtocolMessage::TrackCommon auxMessage;
    // The field stays absent, which differs from a stored 0.
    aux.writeCommonToMessage (auxMessage);
    EXPECT_FALSE (auxMessage.has_solo());
    // The message was written by a track with Solo on, so the 0 below shows that the stored 1 was
    // passed over.
    aux.readCommonFromMessage (message);
    EXPECT_EQ (aux.getSolo().getStoredInt(), 0);

    // More than four stored sends keep the first four; a fifth cannot be created.
    for (int i = 0; i < 3; ++i)
        message.add_send();
    // The message holds 2 + 3 = 5 sends now, one more than a track can have. Reading replaces the
    // two existing sends and does not add to them.
    copy.readCommonFromMessage (message);
    EXPECT_EQ (copy.getSends().getNumChildren(), 4);
    // The return value is the number of children created.
    EXPECT_EQ (copy.getSends().createChildren (4, 1, 2), 0);
}

TEST (Track, PanLaw)
{
    // The gains are left to left, left to right, right to left and right to right. Panning right
    // keeps the right channel whole and turns the left one over to the right side. At 0.5 the
    // angle is half of 90 degrees, so the left channel goes to both sides with 0.5 * 0.707 =
    // 0.354. A pan of 3 is limited to 1.
    const struct
    {
        float pan;
        Track::Matrix expected;
    } cases[] = {
        { 1.0f, { 0.0f, 0.5f, 0.0f, 0.5f } },
        { -1.0f, { 0.5f, 0.0f, 0.5f, 0.0f } },
        { 0.0f, { 0.5f, 0.0f, 0.0f, 0.5f } },
        { 3.0f, { 0.0f, 0.5f, 0.0f, 0.5f } },
        { 0.5f, { 0.5f * std::cos (0.25f * 3.14159265f), 0.5f * std::sin (0.25f * 3.14159265f), 0.0f, 0.5f } },
    };
    for (const auto& c : cases)
    {
        const auto matrix = Track::makePanMatrix (c.pan, 0.5f);
        expectMatrix (matrix.data(), c.expected, ("pan " + std::to_string (c.pan)).c_str());
    }
}

TEST (Track, MuteSilencesTheOutputAndPostFaderSendsButNotPreFaderOnes)
{
    CorvaneTest::MixerTestProduct product;
    AudioTrack track (&product, nullptr);
    // A new track is routed to the main output without being told.
    EXPECT_EQ (track.getOutput().getBus().getTextForValue (track.getOutput().getBus().getValue()), "Main Out");
    // 100 is fully right, which gives the matrix 0, 1, 0, 1 at unity gain.
    track.getOutput().getPan().setValue (Value::makeInt (100), 2);
    track.getSends().createChildren (0, 2, 2);
    for (std::int32_t i = 0; i < 2; ++i)
        track.getSends().getSend (i)->getVolume().setValue (Value::makeInt (0), 2);
    track.getSends().getSend (1)->getRouting().setValue (Value::makeInt (Track::TrackSend::preFader), 2);

    MixerChannelRequest request;
    // A leftover gain in a slot without a send: writing the routes has to clear it, or the request
    // would keep feeding an old destination.
    request.sends[3].gains[0] = 9.0f;
    track.writeRoutes (nullptr, request, false, 1.0f);
    expectMatrix (request.mainRoute.gains, { 0.0f, 1.0f, 0.0f, 1.0f }, "output");
    EXPECT_EQ (request.mainRoute.address.kind, 4);
    expectMatrix (request.sends[0].gains, { 0.0f, 1.0f, 0.0f, 1.0f }, "post-fader send follows the output's pan");
    // The pre-fader send has its own centred pan and takes nothing from the output's.
    expectMatrix (request.sends[1].gains, { 1.0f, 0.0f, 0.0f, 1.0f }, "pre-fader send");
    expectMatrix (request.sends[3].gains, { 0.0f, 0.0f, 0.0f, 0.0f }, "missing send");
    EXPECT_EQ (request.sends[3].address.kind, 0);

    // The same request is written again, so the muted gains have to overwrite those from the first
    // call.
    track.writeRoutes (nullptr, request, true, 1.0f);
    expectMatrix (request.mainRoute.gains, { 0.0f, 0.0f, 0.0f, 0.0f }, "muted output");
    expectMatrix (request.sends[0].gains, { 0.0f, 0.0f, 0.0f, 0.0f }, "muted post-fader send");
    expectMatrix (request.sends[1].gains, { 1.0f, 0.0f, 0.0f, 1.0f }, "pre-fader send ignores mute");
    EXPECT_EQ (track.getOutput().getLastOutputGain(), 0.0f);
}

TEST (Track, UseGlobalMidiChannelOffEnablesTheInputChannel)
{
    InstrumentTrack track;
    EXPECT_FALSE (track.getMidiInputChannel().isEnabled());
    track.getUseGlobalMidiChannel().setValue (Value::makeInt (0), 2);
    EXPECT_TRUE (track.getMidiInputChannel().isEnabled());
    // Enabling the parameter does not touch its value.
    EXPECT_EQ (track.getMidiInputChannel().getStoredInt(), -1);
}

namespace
{
struct ProductParent : ServerObject
{
    ProductParent() : ServerObject ("Slot") {}
    ProductContext* getProduct() const override { return &product; }
    // Mutable because getProduct is const but hands out a pointer through which the product can be
    // changed.
    mutable ProductContext product;
};
} // namespace

TEST (Track, ARefusedCostSwitchesEnableOffAtOnceOnlyForTheTreeOwner)
{
    ProductParent parent;
    AudioTrack track (nullptr, nullptr);
    // The track was made without a product and reaches this one through its parent.
    parent.addChild (&track);

    // Any other thread, an engine thread above all, queues the change.
    track.disableForInsufficientCost ("Insufficient Fixed Cost For Track");
    // This thread does not hold the tree lock, so the call only queues an edit and the value is
    // unchanged until the queue is processed.
    EXPECT_EQ (track.getEnable().getStoredInt(), 1);
    parent.product.getEditTransactionFifo().processAll();
    EXPECT_EQ (track.getEnable().getStoredInt(), 0);

    // Back to 1, so the second half starts from the same state as the first.
    track.getEnable().setValue (Value::makeInt (1), 2);
    {
        // Holding the tree lock makes this thread the owner, and the change is then made inside
        // the call without any queue.
        const std::lock_guard lock (parent.product.getObjectTreeLock());
        track.disableForInsufficientCost ("Insufficient Fixed Cost For Track");
        EXPECT_EQ (track.getEnable().getStoredInt(), 0);
    }
    // The track is a local declared after the parent and is destroyed first, so it has to leave
    // the parent's children before that.
    parent.removeChildren (0, 1, false);
}
