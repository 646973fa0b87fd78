// The vector envelope's section model on its own, unbound: what it files where, its defaults and
// its host parameters.

#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane::Common;

TEST (VectorEnvelopeParameterModel, FilesSevenConnectionsAndTenAlternatingChildren)
{
    ParameterModelSection root (nullptr, "Performance");
    VectorEnvelopeParameterModel envelope (&root);
    EXPECT_EQ (envelope.getName(), "Vector Env");
    EXPECT_EQ (envelope.getTitle(), "Vector Envelope");

    std::vector<std::string> own;
    // The complete list is compared, so an added, missing or moved connection fails the test, and
    // so does a changed path.
    for (const auto& entry : envelope.getConnectionEntries())
        own.push_back ((entry.connection->getName() + "@" + entry.paths[0]).toStdString());
    EXPECT_EQ (own, (std::vector<std::string> { "Tempo Sync@Time/Tempo Mode", "Loop@Loop Type", "Repeats@Loop Repeat Count",
                                                "Speed (Time)@Timing Lane|Speed", "Speed (Tempo)@Timing Lane|Speed Ratio",
                                                "Vector Volume@Volume Control", "Volume Mode@Volume Mode" }));

    std::vector<std::string> children;
    for (const auto& entry : envelope.getSubsectionEntries())
    {
        // The children have no name of their own and are told apart by their path and the names of
        // their connections.
        EXPECT_EQ (entry.section->getName(), "");
        std::string names;
        for (const auto& c : entry.section->getConnectionEntries())
            names += c.connection->getName().toStdString() + "@" + c.paths[0].toStdString() + ",";
        children.push_back (entry.relativePath.toStdString() + " " + names);
    }
    // Stops here on a wrong count, since the checks below index up to 9.
    ASSERT_EQ (children.size(), 10u);
    // Positions and durations take turns: child 2n is step n of value lane 0 and child 2n + 1 is
    // step n of the timing lane. Child 3 = 2 * 1 + 1 is therefore the duration of step 1, and 8
    // and 9 are the release pair at step 4.
    EXPECT_EQ (children[0], "Value Lanes|0|Object|Step List|0 Position 0 X@X Position,Position 0 Y@Y Position,");
    EXPECT_EQ (children[3], "Timing Lane|Step List|1 Dur 1-2 Time@Duration Time,Dur 1-2 Note@Duration Note,"
                            "Dur 1-2 Note Mult@Duration Note Multiplier,");
    EXPECT_EQ (children[8], "Value Lanes|0|Object|Step List|4 Release X@X Position,Release Y@Y Position,");
    EXPECT_EQ (children[9], "Timing Lane|Step List|4 Dur Rel Time@Duration Time,Dur Rel Note@Duration Note,Dur Rel Note Mult@Duration Note Multiplier,");

    // Only the note multipliers reset to a value of their own.
    for (const auto& entry : envelope.getSubsectionEntries())
        for (const auto& c : entry.section->getConnectionEntries())
            EXPECT_EQ (c.connection->hasDefaultValue(), c.connection->getName().endsWith ("Note Mult")) << c.connection->getName();
}

TEST (VectorEnvelopeParameterModel, HostParametersDropThePerformanceWord)
{
    juce::AudioProcessorGraph processor; // the host outlives the model whose connections it holds
    ParameterModelSection root (nullptr, "Performance");
    VectorEnvelopeParameterModel envelope (&root);
    // "Perf " is dropped from the front, so the names start with "Vector Env".
    envelope.createHostParameters (processor, "Perf Vector Env ");

    juce::StringArray names;
    for (auto* parameter : processor.getParameters())
        names.add (parameter->getName (100));

    // Seven of the envelope's own, five positions with X and Y, and five durations with time, note
    // and multiplier make 32, so every connection gets a host parameter.
    EXPECT_EQ (names.size(), 7 + 5 * 2 + 5 * 3);
    for (const auto* name : { "Vector Env Tempo Sync", "Vector Env Volume Mode", "Vector Env Position 2 Y", "Vector Env Dur 1-2 Note Mult",
                              "Vector Env Release X", "Vector Env Dur Rel Note" })
        EXPECT_TRUE (names.contains (name)) << name;

    // The names were collected in parameter order, so the position found in one list fits the
    // other.
    auto* note = dynamic_cast<juce::AudioParameterChoice*> (processor.getParameters()[names.indexOf ("Vector Env Dur Rel Note")]);
    ASSERT_NE (note, nullptr);
    EXPECT_EQ (note->choices.size(), 24);
    // The host's list begins with a note length, with no "Off" in front of it.
    EXPECT_EQ (note->choices[0], "1/32 T");
    auto* ratio = dynamic_cast<juce::AudioParameterChoice*> (processor.getParameters()[names.indexOf ("Vector Env Speed (Tempo)")]);
    ASSERT_NE (ratio, nullptr);
    // Even with no object bound, the ratio starts at item 5 and not at the first item.
    EXPECT_EQ (ratio->getIndex(), 5);
}
