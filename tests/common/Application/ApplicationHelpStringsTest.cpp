/*
 * Checks how help texts are parsed from their quoted-string format, looked up by section, key and
 * index, and shown when the mouse enters a component. A scripted subclass serves file texts from a
 * map and counts the reads, which lets a test tell a kept table from a fresh load. A lookup goes
 * from section name to base name, then to a resource name and its parsed table, and the caller's
 * default comes back when the file or the key is missing.
 */
#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"

#include "EditorTestEnvironment.h"

#include <gtest/gtest.h>

using Corvane::Common::ApplicationHelpStrings;

namespace
{
class TestContext : public Corvane::Common::ApplicationContext
{
public:
    juce::String getProductName() const override { return "sonavex"; }
    void showHelpText (const juce::String& text) override { shown.add (text); }

    juce::StringArray shown;
};

/** Help strings that read their files from a map instead of the embedded resources. */
class ScriptedHelpStrings : public ApplicationHelpStrings
{
public:
    using ApplicationHelpStrings::ApplicationHelpStrings;

    juce::String readHelpResource (const juce::String& resourceName) const override
    {
        // The base method is const, so the counter has to be mutable. A name that is not in the
        // map yields an empty string, which stands for a missing file.
        ++reads;
        return files[resourceName];
    }

    juce::StringPairArray files;
    mutable int reads = 0;
};
} // namespace

TEST (ApplicationHelpStrings, ParsesTheHelpFileFormat)
{
    // Lines may end in CR LF, LF or a lone CR, and the texts in braces may be parted by a comma or
    // just by white space. A third string names the product a line is for: "othersynth" drops its
    // line, "sonavex" keeps it. A later line replaces an earlier one with the same key, so "Later"
    // ends as "second", but lines without a key or without text add nothing.
    const auto table = ApplicationHelpStrings::parseHelpFile (
        "# a comment\r\n"
        "\"Cutoff\" \"The cutoff.\"\n"
        "  \"Mode\" {\"Saw wave\", \"Square wave\"\t\"Noise\"}  \r"
        "\"Quoted \\\"key\\\"\" \"Tab\\there \\{x\\}\"\n"
        "\"Other\" \"Only elsewhere\" \"othersynth\"\n"
        "\"Mine\" \"For this product\" \"sonavex\"\n"
        "\"Cutoff\" \"\"\n"
        "\"Blank\" {\"\", \"\"}\n"
        "\"\" \"no key\"\n"
        "\"NoText\"\n"
        "\"Later\" \"first\"\n"
        "\"Later\" \"second\"\n",
        "sonavex");

    const std::map<juce::String, juce::StringArray> expected {
        { "Cutoff", { "The cutoff." } }, // the all-empty line after it is ignored
        { "Mode", { "Saw wave", "Square wave", "Noise" } },
        { "Quoted \"key\"", { "Tab\there {x}" } },
        { "Mine", { "For this product" } },
        { "Later", { "second" } },
    };

    EXPECT_EQ (table, expected);
}

TEST (ApplicationHelpStrings, FindsTextsByIndexAndFallsBackToTheDefault)
{
    TestContext context;
    ScriptedHelpStrings help (context);
    help.files.set ("ModKnobs14_En_txt", "\"Mode\" {\"a\", \"b\", \"c\"}\n\"Depth\" \"d\"\n");

    // Spaces, brackets and the hyphen drop out of the section name and "_En" is added, so "Mod
    // Knobs (1-4)" becomes "ModKnobs14_En"; the resource read for it has "_txt" on top.
    EXPECT_EQ (help.getBaseName ("Mod Knobs (1-4)"), "ModKnobs14_En");
    EXPECT_EQ (help.findHelpText ("Mod Knobs (1-4)", "Mode", 1, "x"), "b");
    // An index outside the three texts, here 5 or -1, gives the first text "a" and not the default
    // "x". The default is for a key or file that is missing.
    EXPECT_EQ (help.findHelpText ("Mod Knobs (1-4)", "Mode", 5, "x"), "a");
    EXPECT_EQ (help.findHelpText ("Mod Knobs (1-4)", "Mode", -1, "x"), "a");
    // Names that differ only by the removed characters share one file, loaded once.
    EXPECT_EQ (help.findHelpText ("ModKnobs/1.4", "Depth", 0, "x"), "d");
    EXPECT_EQ (help.reads, 1);
    EXPECT_EQ (help.findHelpText ("Mod Knobs (1-4)", "Missing", 0, "fallback"), "fallback");

    // A section without a file is tried again at the next lookup.
    EXPECT_EQ (help.findHelpText ("Filter", "Cutoff", 0, "none"), "none");
    help.files.set ("Filter_En_txt", "\"Cutoff\" \"c\"");
    EXPECT_EQ (help.findHelpText ("Filter", "Cutoff", 0, "none"), "c");

    // The embedded resources hold no help files.
    ApplicationHelpStrings embedded (context);
    EXPECT_FALSE (embedded.loadHelpFile ("Filter"));
    EXPECT_EQ (embedded.findHelpText ("Filter", "Cutoff", 0, "default"), "default");
}

TEST (ApplicationHelpStrings, RegisteredComponentsShowTheirHelpOnMouseEnter)
{
    TestContext context;
    juce::Component parent, child;
    parent.addChildComponent (child);
    context.getHelpStrings().registerNonParameterComponent (parent, "Header", "Save");
    EXPECT_EQ (parent.getProperties()["HelpKeyString"].toString(), "Save");

    // No help file holds the key, so entering shows an empty text and leaving shows nothing more.
    ApplicationHelpStrings::NonParameterMouseListener listener (context, "Header");
    // The event is built by hand and names the child, while the key was stored as a property of
    // the parent.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &child, &child, juce::Time(), {}, juce::Time(), 1, false);
    listener.mouseEnter (event);
    listener.mouseExit (event);
    EXPECT_EQ (context.shown, juce::StringArray ({ "" }));
}
