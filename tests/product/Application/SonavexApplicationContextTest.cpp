/*
 * Checks the editor's application context at three stages: just constructed, initialised, and
 * destroyed. Fixed lookups are read straight from a constructed context, while settings travel
 * through a preferences file under a temporary home and are read back as raw XML or by a second
 * context. The tests that touch the disk share that one folder, so they delete or write what they
 * depend on before initialise() runs. Contexts are scoped to end before the next one starts,
 * because a count of live contexts and the default look and feel are process-wide.
 */
#include "product/Application/SonavexApplicationContext.h"

#include "EditorTestEnvironment.h"

#include "common/Widgets/CommonLookAndFeel.h"
#include "platform/FileTypeRegistry.h"

#include "API/Client/Client.h"
#include "API/Client/RemoteFileSystem.h"

#include <gtest/gtest.h>

#include <set>

using Corvane::Sonavex::SonavexApplicationContext;

namespace
{
// The same words appear as the file name in settingsFile() and, followed by " File", in the
// registered type's description, so the three must change together.
const char* const applicationName = "sonavex Editor Librarian";

// Only builds a path and creates nothing. Its parent is the folder that getSettingsFolderPath()
// must report, and registry.xml lies beside the file.
juce::File settingsFile()
{
    return CorvaneEditorTest::getTemporaryHome().getChildFile (".config/ZUBI/sonavex/sonavex Editor Librarian.preferences");
}
} // namespace

TEST (SonavexApplicationContext, ExtensionsAndCategories)
{
    // Constructed but not initialised: these lookups have to work before any settings are loaded.
    const SonavexApplicationContext context;

    // The lane decides only for the step generator type: "TimingLane" with "anything" still gives
    // "qxtimingln", while "RhythmicStepGeneratorLane" gives "qxstepseqln" or "qxsampleln" by lane.
    // A pair without a match yields the word "unknown", not an empty string.
    const std::tuple<const char*, const char*, const char*> extensions[] = {
        { "Performance", "", "qxperf" }, { "SoundList", "", "qxsetlist" }, { "WaveSequencer", "", "qxwaveseq" },
        { "TimingLane", "anything", "qxtimingln" }, { "RhythmicStepGeneratorLane", "Step Seq Lane", "qxstepseqln" },
        { "RhythmicStepGeneratorLane", "Sample Lane", "qxsampleln" },
        { "RhythmicStepGeneratorLane", "Timing Lane", "unknown" }, { "Multisample", "", "unknown" },
    };

    for (const auto& [type, lane, extension] : extensions)
        EXPECT_EQ (context.getExtensionForType (type, lane), extension) << type << " " << lane;

    // The first and last entries are pinned by index, so reordering the list fails here even when
    // its size stays 14.
    const auto documents = context.getDocumentExtensions();
    EXPECT_EQ (documents.size(), 14);
    EXPECT_EQ (documents[0], "qxperf");
    EXPECT_EQ (documents[13], "qxbundle");
    // One entry longer than the document list, with the backup extension at the end.
    const auto registered = context.getRegisteredExtensions();
    EXPECT_EQ (registered.size(), 15);
    EXPECT_EQ (registered[14], "qxbackup");

    // Type 15 picks its list by lane name; a lane or a type without categories yields an empty
    // array.
    EXPECT_EQ (context.getCategoryNames (15, "Pitch Lane"), juce::StringArray ({ "Simple", "Melodic", "Octaves", "Detune", "User" }));
    EXPECT_TRUE (context.getCategoryNames (15, "Master Lane").isEmpty());
    EXPECT_TRUE (context.getCategoryNames (3, "anything").isEmpty());
    EXPECT_TRUE (context.getCategoryNames (5, {}).contains ("Pad"));
    EXPECT_EQ (context.getCategoryNames (16, {}), juce::StringArray ({ "Factory", "User" }));
    EXPECT_EQ (context.getSettingsFolderName(), "ZUBI/sonavex");
    EXPECT_EQ (context.getLogoResourceName(), "SonavexLogomedium_png");
    EXPECT_FALSE (context.getApplicationUuid().isNull());
}

TEST (SonavexApplicationContext, InstallsItsLookAndFeelWhileAlive)
{
    {
        // The inner block ends the context's life before the checks that follow it.
        const SonavexApplicationContext context;
        // A pointer cast gives null for any other look and feel, so a mismatch fails at the
        // assertion instead of throwing.
        auto* installed = dynamic_cast<Corvane::Common::CommonLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel());
        ASSERT_NE (installed, nullptr);
        EXPECT_NE (context.getTypeface(), nullptr);
        EXPECT_EQ (context.getTypeface()->getName(), "Roboto");
        // Holds only if no other test in this process has left a context alive.
        EXPECT_EQ (Corvane::Common::ApplicationContext::getNumLiveContexts(), 1);
        EXPECT_NE (context.getClient(), nullptr);
        EXPECT_TRUE (context.getClient()->isDisconnected());
    }

    EXPECT_EQ (Corvane::Common::ApplicationContext::getNumLiveContexts(), 0);
    EXPECT_EQ (dynamic_cast<Corvane::Common::CommonLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (SonavexApplicationContext, InitialiseMakesTheSettingsFileAndRegistersFileTypes)
{
    // A file left by an earlier run would break the checks below that nothing has been saved yet.
    settingsFile().getParentDirectory().deleteRecursively();

    {
        SonavexApplicationContext context;
        context.initialise (applicationName, "1.0.0");
        ASSERT_NE (context.getSettings(), nullptr);
        EXPECT_EQ (juce::File (context.getSettingsFolderPath()), settingsFile().getParentDirectory());
        EXPECT_NE (context.getCommandManager(), nullptr);
        EXPECT_NE (context.getLibrarianUndoManager(), nullptr);
        EXPECT_NE (context.getClipboard(), nullptr);
        EXPECT_EQ (context.getInstrumentVersion(), ""); // nothing connected

        context.getSettings()->setValue ("MainWindowScale", 80);
        EXPECT_FALSE (settingsFile().existsAsFile()); // saved 3000 ms after the last change
        // 2000 ms lies within the 3000 ms delay, so the file must still be absent; the wait after
        // it catches the save about a second later. The message loop has to run for the save timer
        // to fire.
        CorvaneEditorTest::runMessageLoopFor (2000);
        EXPECT_FALSE (settingsFile().existsAsFile());
        EXPECT_TRUE (CorvaneEditorTest::runMessageLoopUntil ([] { return settingsFile().existsAsFile(); }));

        const auto xml = juce::parseXML (settingsFile());
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
        // This is the first VALUE element, so the check relies on initialise() storing no other
        // setting ahead of this one.
        const auto* value = xml->getChildByName ("VALUE");
        ASSERT_NE (value, nullptr);
        EXPECT_EQ (value->getStringAttribute ("name"), "MainWindowScale");
        EXPECT_EQ (value->getStringAttribute ("val"), "80");

        const Corvane::Platform::FileTypeRegistry registry { juce::File (context.getSettingsFolderPath()) };
        const auto keys = registry.getKeyPaths();
        // Fifteen extensions plus the file type's own key, its icon and its open command: 15 + 3 =
        // 18.
        EXPECT_EQ (keys.size(), 18);
        const auto classes = juce::String ("HKEY_CURRENT_USER\\Software\\Classes\\");

        for (const auto& extension : context.getRegisteredExtensions())
            EXPECT_EQ (registry.getStringDefaultValue (classes + "." + extension + "\\"), "sonavexfile") << extension;

        const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        EXPECT_EQ (registry.getStringDefaultValue (classes + "sonavexfile\\"), "sonavex Editor Librarian File");
        EXPECT_EQ (registry.getStringDefaultValue (classes + "sonavexfile\\DefaultIcon\\"), "\"" + executable + "\",0");
        // Program path and %1 are quoted separately so that a path with spaces stays a single
        // argument.
        EXPECT_EQ (registry.getStringDefaultValue (classes + "sonavexfile\\shell\\open\\command\\"), "\"" + executable + "\" \"%1\"");
    }

    // A second start finds the value; registering again keeps one key per path and, with nothing
    // changed, leaves the registry's file as it was.
    const auto registryFile = settingsFile().getSiblingFile ("registry.xml");
    // juce::Time counts months from 0, so this is January. Any rewrite of the file would replace
    // so old a time.
    const juce::Time longAgo (2001, 0, 1, 0, 0);
    ASSERT_TRUE (registryFile.setLastModificationTime (longAgo));
    SonavexApplicationContext again;
    again.initialise (applicationName, "1.0.0");
    // The fallback of 100 differs from the stored 80, so 80 can only have come from the file.
    EXPECT_EQ (again.getSettings()->getIntValue ("MainWindowScale", 100), 80);
    EXPECT_EQ (Corvane::Platform::FileTypeRegistry (juce::File (again.getSettingsFolderPath())).getKeyPaths().size(), 18);
    EXPECT_EQ (registryFile.getLastModificationTime(), longAgo);
}

TEST (SonavexApplicationContext, AnUnreadableSettingsFileReadsAsEmpty)
{
    settingsFile().getParentDirectory().createDirectory();
    // The text stops before its tags close, so it is not valid XML. A partial read would find "0"
    // and turn the true fallback below into false.
    settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"EnableTooltips\" val=\"0\"");

    SonavexApplicationContext context;
    context.initialise (applicationName, "1.0.0");
    EXPECT_EQ (context.getSettings()->getAllProperties().size(), 0);
    EXPECT_TRUE (context.getSettings()->getBoolValue ("EnableTooltips", true));
    settingsFile().deleteFile();
}

TEST (SonavexApplicationContext, ThePathSafetyPassPhraseComesFromTheSettingsOnly)
{
    // Null when the client's file system is of another type, which the first block asserts
    // against.
    const auto filesOf = [] (SonavexApplicationContext& context)
    { return dynamic_cast<Corvane::RemoteFileSystem*> (context.getClient()->getFileSystem()); };

    settingsFile().getParentDirectory().deleteRecursively();
    {
        SonavexApplicationContext context;
        context.initialise (applicationName, "1.0.0");
        ASSERT_NE (filesOf (context), nullptr);
        EXPECT_FALSE (filesOf (context)->hasPathSafetyPassPhrase()) << "the program has no phrase of its own";
    }

    settingsFile().getParentDirectory().createDirectory();
    // Written after the first context has ended and before the second initialises, so the phrase
    // is there when the settings load.
    settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"PathSafetyPassPhrase\" val=\"correct horse\"/></PROPERTIES>");
    SonavexApplicationContext context;
    context.initialise (applicationName, "1.0.0");
    EXPECT_TRUE (filesOf (context)->hasPathSafetyPassPhrase());
    settingsFile().deleteFile();
}

TEST (SonavexApplicationContext, CategoriesOfTheWaveSequenceAndItsLaneKinds)
{
    const SonavexApplicationContext context;
    EXPECT_EQ (context.getCategoryNames (9, {}), juce::StringArray ({ "Tempo", "Time", "User" }));
    EXPECT_EQ (context.getCategoryNames (15, "Gate Lane"), juce::StringArray ({ "Simple", "Complex", "User" }));
    const auto sample = context.getCategoryNames (15, "Sample Lane");
    EXPECT_EQ (sample.size(), 8);
    EXPECT_EQ (sample[sample.size() - 1], "User");

    // The five kinds that share the value-lane code each find a list; the sample, gate and pitch
    // lanes' differ.
    std::set<juce::String> lists;
    for (const auto* lane : { "Pitch Lane", "Shape Lane", "Step Seq Lane", "Sample Lane", "Gate Lane" })
        EXPECT_FALSE (context.getCategoryNames (15, lane).isEmpty()) << lane;
    for (const auto* lane : { "Pitch Lane", "Sample Lane", "Gate Lane" })
        lists.insert (context.getCategoryNames (15, lane).joinIntoString ("|"));
    // A set drops duplicates, so three entries from three lanes mean that no two lists are equal.
    EXPECT_EQ (lists.size(), 3u);
}
