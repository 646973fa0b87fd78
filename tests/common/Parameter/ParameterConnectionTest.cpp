/*
 * Checks a parameter connection on its own, without a section: how index, position and text become
 * raw values, and when its listeners and the host hear of changes. Writes go through the
 * connection to the instrument and are awaited there. Notifications travel the other way: they
 * first set flags, and listeners are called only once the message loop runs. The tests therefore
 * pump the loop explicitly, and clear the listener's counts where earlier events would blur the
 * result.
 */
#include "ConnectionTestSupport.h"

#include "common/Parameter/NonNumericParameterConnection.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ParameterConnection;
using Corvane::Value;

namespace
{
// In a map the position is the index and the entry is the raw value: with {5, 7, 9}, index 1 is
// raw 7. Connections receive these maps by address, so they live at namespace scope.
const juce::Array<int> mapOfThree { 5, 7, 9 };
const juce::Array<int> mapOfOne { 3 };
const juce::Array<int> mapOfFour { 10, 20, 30, 40 };
} // namespace

TEST_F (ConnectionTest, IndexPositionAndTextConversions)
{
    // One write and the raw value the instrument must hold afterwards; a null map means that index
    // and raw value are the same.
    struct Case
    {
        const char* what;
        const juce::Array<int>* map;
        std::function<void (ParameterConnection&)> action;
        int expectedServerValue;
    };

    // An index past the end falls back to the first entry, so 3 writes 5, whereas -1 writes 0,
    // which is not in the map at all. A position is scaled by the last index: with four entries
    // 0.5 gives 1.5, which rounds to 2 and writes 30, and 0.9 gives 2.7, which rounds to 3 and
    // writes 40.
    const Case writes[] = {
        { "setIndex (1) with {5, 7, 9}", &mapOfThree, [] (ParameterConnection& c) { c.setIndex (1); }, 7 },
        { "setIndex (3) with {5, 7, 9}", &mapOfThree, [] (ParameterConnection& c) { c.setIndex (3); }, 5 },
        { "setIndex (-1) with {5, 7, 9}", &mapOfThree, [] (ParameterConnection& c) { c.setIndex (-1); }, 0 },
        { "0.5 of four entries ties to even", &mapOfFour, [] (ParameterConnection& c) { c.setNormalisedValue (0.5f); }, 30 },
        { "0.9 of four entries", &mapOfFour, [] (ParameterConnection& c) { c.setNormalisedValue (0.9f); }, 40 },
        { "position without a map", nullptr, [] (ParameterConnection& c) { c.setNormalisedValue (1.0f); }, 127 },
        { "text without a map", nullptr, [] (ParameterConnection& c) { c.setText ("42"); }, 42 },
        { "text parser", nullptr,
          [] (ParameterConnection& c)
          {
              // The parser returns the length of the text, so the eleven letters below write 11.
              c.setTextParser ([] (ParameterConnection*, const juce::String& t) { return t.length(); });
              c.setText ("abcdefghijk");
          },
          11 },
    };

    const auto level = remote ("|Patch|Level");

    for (const auto& write : writes)
    {
        // A new connection for each case keeps a map or text parser from carrying over to the next
        // one.
        ParameterConnection connection (false, true);
        connection.setIndexMap (write.map);
        connection.setObject (level);
        // No case expects 100, so a write that does nothing cannot pass on a value left by the
        // case before.
        instrument.changeTree ([&] { instrument.level().setValue (Value::makeInt (100), Corvane::ChangeType::direct); });
        settle();
        write.action (connection);
        EXPECT_TRUE (eventually ([&] { return serverValue (instrument.level()) == write.expectedServerValue; })) << write.what;
    }

    // Reading back through a map: a raw value outside it is index 0.
    ParameterConnection mapped (false, true);
    mapped.setIndexMap (&mapOfThree);
    mapped.setObject (level);

    // The raw value 7 comes last on purpose: the text check at the end of this test reads it.
    for (const auto& [raw, index] : { std::pair { 8, 0 }, std::pair { 9, 2 }, std::pair { 7, 1 } })
    {
        instrument.changeTree ([&] { instrument.level().setValue (Value::makeInt (raw), Corvane::ChangeType::direct); });
        settle();
        EXPECT_EQ (mapped.getIndex(), index) << raw;
    }

    // Index 1 of a last index of 2 is position 0.5, and position 1.0 is index 2, raw 9. The 7
    // given to mapIndex is an index, not a raw value; it is out of range and yields the first
    // entry.
    EXPECT_FLOAT_EQ (mapped.normalisedForIndex (1), 0.5f);
    EXPECT_EQ (mapped.valueForNormalised (1.0f), 9);
    EXPECT_EQ (mapped.mapIndex (7), 5);

    ParameterConnection single (false, true);
    single.setIndexMap (&mapOfOne);
    single.setObject (level);
    // With one entry the last index is 0, so the usual division has no meaning and the position
    // has to be 0.
    EXPECT_EQ (single.getNormalisedValue(), 0.0f);

    // A connection that is not numeric reads index 0 whatever the target holds.
    Corvane::Common::NonNumericParameterConnection text;
    text.setObject (level);
    EXPECT_EQ (text.getIndex(), 0);
    // The text still follows the target, although the index does not.
    EXPECT_EQ (text.getText (false), "7");
}

TEST_F (ConnectionTest, UnitsAndTexts)
{
    ParameterConnection connection (false, true);
    EXPECT_EQ (connection.getText (true), ""); // unbound
    connection.setObject (remote ("|Patch|Mode"));

    // The percent sign follows the number directly, other units are set off by a space, and a unit
    // of only a space adds nothing.
    const std::pair<const char*, const char*> units[] = { { "%", "50%" }, { "dB", "50 dB" }, { " ", "50" }, { "", "50" } };

    for (const auto& [unit, expected] : units)
    {
        connection.setUnitText (unit);
        EXPECT_EQ (connection.appendUnit ("50"), expected) << "[" << unit << "]";
    }

    EXPECT_EQ (connection.getItemText (1, false), "Square");
    // Once set, the function replaces the target's own item texts, such as "Square" above, for the
    // connection's text too.
    connection.setItemTextFunction ([] (ParameterConnection*, int index, bool) { return "item " + juce::String (index); });
    EXPECT_EQ (connection.getText (true), "item 0");
    EXPECT_TRUE (connection.isValidIndex (2));
    std::vector<Value> allowed;
    // Either answer is accepted, but a false one must leave the list empty.
    EXPECT_TRUE (connection.getAllowedValues (allowed) || allowed.empty());
}

TEST_F (ConnectionTest, NotificationsCoalesceIntoOneUpdateOnTheMessageThread)
{
    ParameterConnection connection (false, true);
    CountingListener listener;
    connection.addListener (&listener);
    connection.setObject (remote ("|Patch|Level"));
    settle();
    EXPECT_EQ (listener.counts["target"], 1);
    // Binding has already been announced; clearing it leaves only the changes made below.
    listener.counts.clear();

    instrument.changeTree ([&]
                           {
                               instrument.level().setValue (Value::makeInt (10), Corvane::ChangeType::direct);
                               instrument.level().setValue (Value::makeInt (11), Corvane::ChangeType::direct);
                               instrument.level().setEnabled (false);
                           });
    ASSERT_TRUE (client().checkpoint (CorvaneTest::eventDeadlineMs)); // every notification handled, no message loop yet
    EXPECT_TRUE (listener.counts.empty());
    runMessageLoopFor (50);
    // Two value changes arrive as one call, and comparing the whole map shows that no other kind
    // of call came with them.
    EXPECT_EQ (listener.counts, (std::map<std::string, int> { { "value", 1 }, { "enablement", 1 } }));
    EXPECT_EQ (connection.getIndex(), 11);
    EXPECT_FALSE (connection.isEnabled());
    connection.removeListener (&listener);
}

TEST_F (ConnectionTest, FlagsRaisedWhileUnboundArriveAfterTheNextBinding)
{
    ParameterConnection connection (false, true);
    CountingListener listener;
    connection.addListener (&listener);
    // Called by hand without an object. Nothing is bound yet, so the flags are kept and no
    // listener hears of them.
    connection.objectValueChanged (nullptr, 0);
    connection.objectEnablementChanged (nullptr);
    runMessageLoopFor (30);
    EXPECT_TRUE (listener.counts.empty());

    connection.setObject (remote ("|Patch|Level"));
    runMessageLoopFor (30);
    // The binding brings its own target call and delivers the two flags that were waiting.
    EXPECT_EQ (listener.counts, (std::map<std::string, int> { { "target", 1 }, { "value", 1 }, { "enablement", 1 } }));
    connection.removeListener (&listener);
}

TEST_F (ConnectionTest, RemovingListenersInsideACallbackIsSafe)
{
    ParameterConnection connection (false, true);

    // A listener that removes others, and itself, while the connection is still going through its
    // listeners. The call is counted before anything is removed.
    struct Remover : CountingListener
    {
        ParameterConnection* connection = nullptr;
        std::vector<ParameterConnection::Listener*> toRemove;

        void connectionValueChanged (ParameterConnection& c) override
        {
            CountingListener::connectionValueChanged (c);

            for (auto* l : toRemove)
                connection->removeListener (l);
        }
    };

    Remover first;
    CountingListener second;
    first.connection = &connection;
    // Covers both hard cases at once: the listener being called and the one whose turn comes next.
    first.toRemove = { &first, &second };
    connection.addListener (&first);
    connection.addListener (&second);
    connection.addListener (&first); // not added twice

    connection.setObject (remote ("|Patch|Level"));
    connection.objectValueChanged (nullptr, 0);
    runMessageLoopFor (30);
    // A second round, which must reach nobody, as both listeners are gone by now.
    connection.objectValueChanged (nullptr, 0);
    runMessageLoopFor (30);
    EXPECT_EQ (first.counts["value"], 1);
    // It was removed before its turn in the same round. It did get its target call, so that was
    // delivered before the value call.
    EXPECT_EQ (second.counts["value"], 0);
    EXPECT_EQ (second.counts["target"], 1);
}

TEST_F (ConnectionTest, LinkedTargetsReceiveTheSameWritesInOrder)
{
    ParameterConnection connection (false, true);
    connection.setObject (remote ("|Patch|Level"));
    connection.addLinkedTarget (remote ("|Patch|Amp|Volume"));
    connection.setIndex (33);
    EXPECT_TRUE (eventually ([&] { return serverValue (instrument.level()) == 33; }));
    auto volume = remote ("|Patch|Amp|Volume");
    settle();
    // Read through the remote object, which is why the test settles first and lets the change
    // arrive.
    EXPECT_EQ (volume->getValue().getInt(), 33);
}

TEST_F (ConnectionTest, AnAutomationChangeReachesListenersButNotTheHost)
{
    juce::AudioProcessorGraph processor; // a plain processor: no device, no host
    ParameterConnection connection (false, true);
    CountingListener listener;
    connection.addListener (&listener);
    juce::AudioProcessorParameter* host = new juce::AudioParameterFloat (juce::ParameterID ("Level", 1), "Level", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f);
    connection.attachHostParameter (processor, host);
    connection.setObject (remote ("|Patch|Level"));
    settle();
    // Level starts at 100 in a range that ends at 127, so binding alone moves the host parameter
    // to about 0.787.
    EXPECT_NEAR (host->getValue(), 100.0f / 127.0f, 1.0e-4f);

    // The host is moved away; an automation change is heard but not pushed, a user change is.
    host->setValueNotifyingHost (0.0f);
    listener.counts.clear();
    // The second argument is the kind of change: 3 marks automation here, and 0 below an ordinary
    // edit.
    connection.objectValueChanged (nullptr, 3);
    runMessageLoopFor (30);
    EXPECT_EQ (listener.counts["value"], 1);
    EXPECT_EQ (host->getValue(), 0.0f);

    connection.objectValueChanged (nullptr, 0);
    runMessageLoopFor (30);
    EXPECT_EQ (listener.counts["value"], 2);
    EXPECT_NEAR (host->getValue(), 100.0f / 127.0f, 1.0e-4f);
    // The listener was declared after the connection and is destroyed first, so it has to be taken
    // off before that.
    connection.removeListener (&listener);
}
