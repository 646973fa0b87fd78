/*
 * Checks that output bus selectors keep pointing at the same bus or aux track while the lists
 * around them change. A selector stores an integer: 0 is None, 1 is Main Out, then come the buses
 * in order, then the aux tracks in track order. Inserting, deleting, moving or retyping an item
 * therefore has to renumber the stored value. The tests change the lists through the performance
 * tree and then compare value, routing target and address, also across undo, attaching and
 * snapshots.
 */
#include "MixerTestProduct.h"

#include "Mixer/InsertEffectGroup.h"
#include "Mixer/OutputBusSelector.h"
#include "Mixer/RoutedSelectorSnapshot.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using Identifier = ZubiProtocolMessage::MixerSignalIdentifier;

Identifier identifierOf (Identifier::SignalType type, std::int32_t index = 0, const std::string& name = {})
{
    Identifier identifier;
    identifier.set_type (type);
    identifier.set_index (index);
    identifier.set_name (name);
    return identifier;
}

// Walks the descriptor's whole range, so the position of a text in the result equals its value
// when the range starts at 0.
std::vector<std::string> textsOf (const MixerSignalSelector& selector)
{
    std::vector<std::string> texts;
    auto* descriptor = selector.getParameterDescriptor();

    for (std::int32_t value = descriptor->getMinInt(); value <= descriptor->getMaxInt(); ++value)
        texts.push_back (descriptor->convertValueToText (Value::makeInt (value)));

    return texts;
}

struct DescriptorChangeCounter : ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++changes; }
    int changes = 0;
};

struct SelectorFixture : ::testing::Test
{
    // Being listed in the tree is what lets a snapshot find a selector again by its path.
    SelectorFixture() { tree.add (first); tree.add (second); }

    ~SelectorFixture() override
    {
        // The selectors let go of the performance before its lists are emptied, so none is still
        // following a track or bus that is being removed.
        first.setPerformance (nullptr);
        second.setPerformance (nullptr);
        tracks().setNumChildren (0);
        buses().setNumChildren (0);
    }

    BusList& buses() { return tree.performance.getBuses(); }
    TrackList& tracks() { return tree.performance.getTracks(); }
    std::int32_t value (const MixerSignalSelector& selector) const { return selector.getStoredInt(); }

    /** Tracks of the given types, from the front of the list. */
    void addTracks (std::initializer_list<std::int32_t> types)
    {
        // New tracks go behind those already present, and their types are set one by one through
        // the parameter, as an edit would do it.
        const auto start = tracks().getNumChildren();
        tracks().createChildren (start, static_cast<std::int32_t> (types.size()), 2);
        auto index = start;

        for (auto type : types)
            static_cast<DynamicTrack*> (tracks().getChild (index++))->getTypeParameter().setValue (Value::makeInt (type), 2);
    }

    void setType (std::int32_t trackIndex, std::int32_t type)
    {
        static_cast<DynamicTrack*> (tracks().getChild (trackIndex))->getTypeParameter().setValue (Value::makeInt (type), 2);
    }

    PerformanceTree tree;
    // Both start without a performance, so a test chooses when to attach them. They are of kind 1,
    // the kind whose changes mark the routing as changed.
    OutputBusSelector first { "First", &tree.product, nullptr, 1, nullptr };
    OutputBusSelector second { "Second", &tree.product, nullptr, 1, nullptr };
};
} // namespace

TEST_F (SelectorFixture, ADetachedSelectorOffersNoneAndMainOutAsAStringList)
{
    EXPECT_EQ (textsOf (first), (std::vector<std::string> { "None", "Main Out" }));
    auto* descriptor = first.getParameterDescriptor();
    EXPECT_EQ (descriptor->getType(), ParameterDescriptor::STRING_LIST);
    EXPECT_STREQ (descriptor->getName(), "Output Bus Selector");

    EXPECT_EQ (descriptor->convertTextToValue ("Main Out").getInt(), 1);
    // The text must match an entry in full and in the same case; anything else selects None.
    for (const char* text : { "main out", "Main", "Bus 1", "" })
        EXPECT_EQ (descriptor->convertTextToValue (text).getInt(), 0) << text;

    first.selectDefaultOutput();
    EXPECT_EQ (value (first), 1);
    EXPECT_EQ (first.getTextForValue (Value::makeInt (1)), "Main Out");
    EXPECT_EQ (first.getTextForValue (Value::makeText ("1")), "None") << "a value that is no int reads as nothing";
    const auto address = first.getRoutingAddress();
    EXPECT_EQ (address.kind, 4);
    EXPECT_EQ (address.index, 0);
}

TEST_F (SelectorFixture, IdentifiersSelectByTypeAndNameAndAreWrittenBack)
{
    struct Case
    {
        Identifier identifier;
        std::int32_t expected;
    };

    // The output matches "Main" or "master" in upper or lower case, and an empty name, but not its
    // own display text "Main Out". The selector is detached here, so bus and aux identifiers find
    // no list to look in and give 0.
    const Case cases[] = {
        { identifierOf (Identifier::SIGNAL_TYPE_OUTPUT, 0, "Main"), 1 },
        { identifierOf (Identifier::SIGNAL_TYPE_OUTPUT, 0, "MASTER"), 1 },
        { identifierOf (Identifier::SIGNAL_TYPE_OUTPUT, 0, "master"), 1 },
        { identifierOf (Identifier::SIGNAL_TYPE_OUTPUT, 0, ""), 1 },
        { identifierOf (Identifier::SIGNAL_TYPE_OUTPUT, 0, "Main Out"), 0 },
        { identifierOf (Identifier::SIGNAL_TYPE_INPUT, 0, "Main"), 0 },
        { identifierOf (Identifier::SIGNAL_TYPE_BUS, 5), 0 },
        { identifierOf (Identifier::SIGNAL_TYPE_AUX_TRACK, 0), 0 },
        { identifierOf (static_cast<Identifier::SignalType> (3)), 0 },
    };

    for (const auto& [identifier, expected] : cases)
    {
        // Starting from Main Out makes an expected 0 the result of the call and not a leftover.
        first.selectDefaultOutput();
        first.selectByIdentifier (identifier);
        EXPECT_EQ (value (first), expected) << identifier.ShortDebugString();
    }

    Identifier written;
    first.selectDefaultOutput();
    first.writeToIdentifier (written);
    EXPECT_EQ (written.type(), Identifier::SIGNAL_TYPE_OUTPUT);
    // The stored name is "Main", one of the names accepted when reading, and not the text shown to
    // the user.
    EXPECT_EQ (written.name(), "Main");

    first.setValue (Value::makeInt (0), ChangeType::direct);
    written.Clear();
    first.writeToIdentifier (written);
    EXPECT_EQ (written.type(), Identifier::SIGNAL_TYPE_OFF);
}

TEST_F (SelectorFixture, ABusSelectionFollowsItsBusAndFallsBackToNothingWhenItGoes)
{
    buses().createChildren (0, 3, 2);
    first.setPerformance (&tree.performance);
    EXPECT_EQ (textsOf (first), (std::vector<std::string> { "None", "Main Out", "(Bus 0)", "(Bus 1)", "(Bus 2)" }));

    // The first bus has value 2, so value 3 is the bus at position 1.
    first.setValue (Value::makeInt (3), ChangeType::direct);
    auto* selected = buses().getBus (1);
    EXPECT_EQ (first.getRoutingTarget(), &selected->getSignalUsers());
    EXPECT_EQ (first.getRoutingAddress().kind, 3);
    // The index is the bus number, which equals the position only as long as no bus has been moved
    // or removed.
    EXPECT_EQ (first.getRoutingAddress().index, 1);

    // Deleting the bus before it keeps the same bus, now at value 2, with its bus number.
    buses().deleteChildren (0, 1, 2);
    EXPECT_EQ (value (first), 2);
    EXPECT_EQ (buses().getBus (0), selected);
    EXPECT_EQ (first.getRoutingAddress().index, 1) << "the bus number stays with the bus";

    // A bus in front moves it to 3; deleting the one behind it changes nothing.
    buses().createChildren (0, 1, 2);
    EXPECT_EQ (value (first), 3);
    // The selected bus is at position 1 now, so position 2 is the one behind it.
    buses().deleteChildren (2, 1, 2);
    EXPECT_EQ (value (first), 3);

    // Deleting the selected bus selects nothing and leaves no registration behind.
    buses().deleteChildren (1, 1, 2);
    EXPECT_EQ (value (first), 0);
    EXPECT_EQ (first.getRoutingTarget(), nullptr);
    EXPECT_EQ (first.getRoutingAddress().kind, 0);
}

TEST_F (SelectorFixture, WithThreeBusesTheSecondIsThreeAndABusInFrontMakesItFour)
{
    buses().createChildren (0, 3, 2);
    first.setPerformance (&tree.performance);
    first.setValue (Value::makeInt (3), ChangeType::direct);
    buses().createChildren (0, 1, 2);
    // The selected bus moves from position 1 to 2, hence 2 + 2 = 4.
    EXPECT_EQ (value (first), 4);
    EXPECT_EQ (first.getTextForValue (first.getValue()), "(Bus 2)") << "object names follow positions";

    // Rearranging follows the bus too: order[i] is the new place of the bus at i.
    buses().rearrangeChildren ({ 2, 3, 0, 1 });
    EXPECT_EQ (value (first), 2);
}

TEST_F (SelectorFixture, RenamingABusTellsClientsToRereadTheTexts)
{
    buses().createChildren (0, 1, 2);
    first.setPerformance (&tree.performance);
    DescriptorChangeCounter counter;
    first.getParameterDescriptor()->addListener (&counter);

    buses().getBus (0)->getNameParameter().setValue (Value::makeText ("Drums"), 2);
    // Exactly one notice: the value stays the same and only its text is new, so clients learn of
    // it through the descriptor.
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (textsOf (first).back(), "Drums");

    // The counter is a local and dies before the selector, so it has to be taken off the listener
    // list here.
    first.getParameterDescriptor()->removeListener (&counter);
}

TEST_F (SelectorFixture, AnAuxSelectionFollowsItsTrackAndDropsWhenItStopsBeingAux)
{
    buses().createChildren (0, 1, 2);
    addTracks ({ DynamicTrack::instrument, DynamicTrack::aux, DynamicTrack::aux });
    first.setPerformance (&tree.performance);
    ASSERT_EQ (first.getTotal(), 5) << "None, Main Out, one bus, two aux tracks";

    // The second aux track (track 2) is value 4.
    first.selectByIdentifier (identifierOf (Identifier::SIGNAL_TYPE_AUX_TRACK, 2));
    ASSERT_EQ (value (first), 4);
    auto* selectedSlot = static_cast<DynamicTrack*> (tracks().getChild (2));
    EXPECT_EQ (first.getRoutingTarget(), &selectedSlot->getSignalUsers());
    EXPECT_EQ (first.getRoutingAddress().kind, 0) << "a silent aux track routes nowhere";

    // Moving it in front of the other aux track makes it the first aux item.
    tracks().rearrangeChildren ({ 0, 2, 1 });
    EXPECT_EQ (tracks().getChild (1), selectedSlot);
    EXPECT_EQ (value (first), 3);
    Identifier written;
    first.writeToIdentifier (written);
    EXPECT_EQ (written.type(), Identifier::SIGNAL_TYPE_AUX_TRACK);
    // The track now stands at position 1, and that position is what gets written, not its rank
    // among the aux tracks.
    EXPECT_EQ (written.index(), 1);

    // A track before it becoming Aux moves the selection on; it leaving Aux moves it back.
    setType (0, DynamicTrack::aux);
    EXPECT_EQ (value (first), 4);
    setType (0, DynamicTrack::audio);
    EXPECT_EQ (value (first), 3);

    // The selected track stops being Aux: nothing.
    setType (1, DynamicTrack::instrument);
    // The track still exists, but it is no longer an item of the list, so the selection does not
    // slide on to a neighbour.
    EXPECT_EQ (value (first), 0);
    EXPECT_EQ (first.getRoutingTarget(), nullptr);
}

TEST_F (SelectorFixture, RemovingTwoTracksOfWhichOneIsAuxInFrontMovesTheSelectionByOne)
{
    addTracks ({ DynamicTrack::aux, DynamicTrack::instrument, DynamicTrack::aux });
    first.setPerformance (&tree.performance);
    first.selectByIdentifier (identifierOf (Identifier::SIGNAL_TYPE_AUX_TRACK, 2));
    ASSERT_EQ (value (first), 3);

    // Two tracks go, but only the aux track among them was an item, so the value drops from 3 to 2
    // and not to 1. The last argument is 0 here, and the deletion is then undone.
    ASSERT_TRUE (tracks().deleteChildren (0, 2, 0));
    EXPECT_EQ (value (first), 2) << "still the same aux track, now the only one";
    EXPECT_EQ (first.getTextForValue (first.getValue()), static_cast<DynamicTrack*> (tracks().getChild (0))->getNameParameter().getStoredValue());

    // Bringing both back (one of them Aux) moves it on by one position again.
    ASSERT_TRUE (tree.performance.getUndoManager()->undo());
    ASSERT_EQ (tracks().getNumChildren(), 3);
    EXPECT_EQ (value (first), 3);
    Identifier written;
    first.writeToIdentifier (written);
    EXPECT_EQ (written.index(), 2);
}

// Unlike selectByIdentifier, setFromIdentifier keeps an identifier it cannot resolve yet and looks
// it up when a performance arrives. That allows a selector to be read before it is attached.
TEST_F (SelectorFixture, AStoredIdentifierReadWhileDetachedResolvesOnAttach)
{
    buses().createChildren (0, 2, 2);
    first.setFromIdentifier (identifierOf (Identifier::SIGNAL_TYPE_BUS, 1));
    second.setFromIdentifier (identifierOf (Identifier::SIGNAL_TYPE_BUS, 1));
    EXPECT_EQ (value (first), 0);
    ASSERT_NE (first.getPendingIdentifier(), nullptr);

    // A change in between replaces the stored selection.
    second.selectDefaultOutput();
    EXPECT_EQ (second.getPendingIdentifier(), nullptr);

    first.setPerformance (&tree.performance);
    second.setPerformance (&tree.performance);
    EXPECT_EQ (value (first), 3);
    EXPECT_EQ (first.getPendingIdentifier(), nullptr);
    EXPECT_EQ (first.getRoutingTarget(), &buses().getBus (1)->getSignalUsers());
    EXPECT_EQ (value (second), 1);

    // Attached, a stored identifier is not kept.
    first.setFromIdentifier (identifierOf (Identifier::SIGNAL_TYPE_BUS, 7));
    EXPECT_EQ (value (first), 0);
    EXPECT_EQ (first.getPendingIdentifier(), nullptr);
}

TEST_F (SelectorFixture, UndoingTheDeletionOfABusSelectedByTwoOutputsSelectsItInBoth)
{
    buses().createChildren (0, 3, 2);
    first.setPerformance (&tree.performance);
    second.setPerformance (&tree.performance);
    first.setValue (Value::makeInt (3), ChangeType::direct);
    second.setValue (Value::makeInt (3), ChangeType::direct);
    buses().getBus (1)->getNameParameter().setValue (Value::makeText ("FX"), 2);
    // Both selectors are registered as users of the bus; the same count after the undo shows that
    // the registrations came back along with the values.
    ASSERT_EQ (buses().getBus (1)->getSignalUsers().get().size(), 2u);

    ASSERT_TRUE (buses().deleteChildren (1, 1, 0));
    EXPECT_EQ (value (first), 0);
    EXPECT_EQ (value (second), 0);

    ASSERT_TRUE (tree.performance.getUndoManager()->undo());
    ASSERT_EQ (buses().getNumChildren(), 3);
    // Selectors drop to None when their bus goes, so returning the bus alone would leave them at
    // 0. The undo has to put their selections back too.
    EXPECT_EQ (value (first), 3);
    EXPECT_EQ (value (second), 3);
    EXPECT_EQ (first.getTextForValue (first.getValue()), "FX");
    // The bus is fetched through the list again; the test holds no pointer to it across the
    // deletion and undo.
    EXPECT_EQ (buses().getBus (1)->getSignalUsers().get().size(), 2u);

    // Redo records afresh, so a second undo restores too.
    ASSERT_TRUE (tree.performance.getUndoManager()->redo());
    EXPECT_EQ (value (first), 0);
    ASSERT_TRUE (tree.performance.getUndoManager()->undo());
    EXPECT_EQ (value (second), 3);
}

TEST_F (SelectorFixture, ASnapshotSkipsASelectorThatWentAndRestoresTheOthers)
{
    buses().createChildren (0, 1, 2);
    first.setPerformance (&tree.performance);
    first.setValue (Value::makeInt (2), ChangeType::direct);

    RoutedSelectorSnapshot snapshot;
    {
        OutputBusSelector gone { "Gone", &tree.product, &tree.performance, 1, nullptr };
        tree.add (gone);
        gone.setValue (Value::makeInt (2), ChangeType::direct);
        // Recorded first and destroyed at the end of this block, so its entry is the one
        // restoreAll meets before that of `first`.
        snapshot.record (gone);
        snapshot.record (first);
        ASSERT_EQ (snapshot.getEntries().size(), 2u);
    }

    // Never added to the tree, so no path leads to it.
    OutputBusSelector unlisted { "Unlisted", &tree.product, nullptr, 1, nullptr };
    snapshot.record (unlisted);
    EXPECT_EQ (snapshot.getEntries().size(), 2u) << "a selector its path does not find is not recorded";

    first.setValue (Value::makeInt (0), ChangeType::direct);
    // False reports that one entry could not be restored; the check below shows that the remaining
    // one was restored all the same.
    EXPECT_FALSE (snapshot.restoreAll());
    EXPECT_EQ (value (first), 2);
}

TEST_F (SelectorFixture, OutputPathsMarkThePerformanceRoutingAsChanged)
{
    first.setPerformance (&tree.performance);
    // Reading the mark also clears it, so this discards what attaching may have set and leaves
    // only the selection below to be seen.
    tree.performance.takeRoutingChanged();
    first.selectDefaultOutput();
    EXPECT_TRUE (tree.performance.takeRoutingChanged());

    // Same type and same performance, but of kind 0, so the kind alone makes the difference.
    OutputBusSelector other { "Other", &tree.product, &tree.performance, 0, nullptr };
    tree.performance.takeRoutingChanged();
    other.selectDefaultOutput();
    EXPECT_FALSE (tree.performance.takeRoutingChanged()) << "only kind 1 is followed";
}

TEST (Bus, NumbersStayWithTheirBusesAndAFreedNumberIsReused)
{
    PerformanceTree tree;
    auto& buses = tree.performance.getBuses();
    buses.createChildren (0, 4, 2);

    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ (buses.getBus (i)->getBusNumber(), i);

    buses.deleteChildren (1, 1, 2);
    // The bus at position 1 took number 1 with it. The new bus stands last, at position 3, but
    // gets the free number 1 and not 4.
    buses.createChildren (3, 1, 2);
    EXPECT_EQ (buses.getBus (3)->getBusNumber(), 1) << "wherever the new bus stands";
    EXPECT_EQ (buses.getNumBusNumbersInUse(), 4);

    buses.setNumChildren (0);
    EXPECT_EQ (buses.getNumBusNumbersInUse(), 0);
}

TEST (Bus, AnEmptyNameIsWrittenAndReadBackEmpty)
{
    PerformanceTree tree;
    auto& buses = tree.performance.getBuses();
    buses.createChildren (0, 1, 2);
    auto* bus = buses.getBus (0);

    ZubiProtocolMessage::Performance_Bus message;
    bus->writeToMessage (message);
    EXPECT_TRUE (message.has_name());
    EXPECT_EQ (message.name().value(), "");

    // A name other than empty is set before each read, so the empty name afterwards can only come
    // from the message.
    bus->getNameParameter().setValue (Value::makeText ("Verb"), 2);
    bus->readFromMessage (message);
    EXPECT_EQ (bus->getBusName(), "");
    bus->getNameParameter().setValue (Value::makeText ("Verb"), 2);
    bus->readFromMessage (ZubiProtocolMessage::Performance_Bus());
    EXPECT_EQ (bus->getBusName(), "") << "an absent name reads as empty";
    buses.setNumChildren (0);
}
TEST_F (SelectorFixture, TheSelectorsOfARacksEffectsFollowTheRacksPerformance)
{
    InsertEffectGroup rack (&tree.product, 1, true, nullptr);
    rack.addSignalSelector (&first);
    rack.addSignalSelector (&second);
    // A second registration of the same selector has no effect, so the rack's list holds it once
    // and one removal is enough.
    rack.addSignalSelector (&first);
    EXPECT_EQ (rack.getSignalSelectors(), (std::vector<MixerSignalSelector*> { &first, &second })) << "registered once";

    rack.setPerformance (&tree.performance);
    EXPECT_EQ (first.getPerformance(), &tree.performance);
    EXPECT_EQ (second.getPerformance(), &tree.performance);

    rack.removeSignalSelector (&first);
    // Removing a selector that is no longer registered is harmless and leaves `second` in place.
    rack.removeSignalSelector (&first);
    EXPECT_EQ (rack.getSignalSelectors(), (std::vector<MixerSignalSelector*> { &second }));
    // The track decides: although a performance is passed, the null track makes the rack hand its
    // selectors none.
    rack.setOwnerTrack (nullptr, &tree.performance);
    EXPECT_EQ (second.getPerformance(), nullptr) << "a rack without a track has no performance";
    EXPECT_EQ (first.getPerformance(), &tree.performance) << "an unregistered selector is left alone";
}
} // namespace CorvaneTest
