// Where the librarian's file choosers start, and the extension a saved file's name gets.
#include "EditorTestEnvironment.h"
#include "TemporaryFolder.h"

#include "common/Exchange/ExchangeFileChooser.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
using Corvane::Common::ExchangeFileChooser;

// The table runs while there is no documents folder, which makes the home folder the last resort;
// the two checks after it run with the folder created.
TEST (ExchangeFileChooser, StartsWhereTheUserLastWasElseInTheDocumentsFolderElseInTheHomeFolder)
{
    const auto home = getTemporaryHome();
    const auto documents = home.getChildFile ("Documents");
    documents.deleteRecursively();
    CorvaneTest::TemporaryFolder place;
    const juce::File folder (place.path().string());
    const auto file = folder.getChildFile ("Tour.qxbundle");
    constexpr int save = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    constexpr int pickFolder = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;

    struct Case
    {
        // The path kept from the last use, which may be empty, gone or relative.
        juce::String remembered;
        int flags;
        juce::File start;
        const char* why;
    };

    // The chooser's mode decides what a missing path gives. Saving to gone/Tour.qxbundle starts in
    // the home folder, because the file's own folder is missing, while choosing a folder from
    // gone/deeper climbs past both missing levels to the nearest one that exists.
    const Case cases[] = {
        { {}, save, home, "nothing remembered and no documents folder: the home folder, no name" },
        { documents.getFullPathName(), save, home, "a documents folder that does not exist is no file name" },
        { folder.getFullPathName(), save, folder, "a remembered folder" },
        { file.getFullPathName(), save, file, "a remembered file: its folder with its name" },
        { folder.getChildFile ("gone/Tour.qxbundle").getFullPathName(), save, home, "a file whose folder went" },
        { folder.getChildFile ("gone/deeper").getFullPathName(), pickFolder, folder, "a folder chooser: the nearest folder left" },
        { "relative/Tour.qxbundle", save, home, "not a whole path" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ExchangeFileChooser::getStartFile (c.remembered, c.flags), c.start) << c.why;

    // With the folder there, an empty remembered path starts in it for saving and for choosing a
    // folder alike.
    ASSERT_TRUE (documents.createDirectory());
    EXPECT_EQ (ExchangeFileChooser::getStartFile ({}, save), documents);
    EXPECT_EQ (ExchangeFileChooser::getStartFile ({}, pickFolder), documents);
    documents.deleteRecursively();
}

// The name has to end in a dot and the extension, in either case. So Tour.QXBUNDLE stays as it is,
// Tourqxbundle gets the extension for want of a dot, and Tour.bundle keeps its other extension and
// gains the second. An empty extension changes nothing.
TEST (ExchangeFileChooser, AppendsTheTypesExtensionOnlyWhereTheNameLacksIt)
{
    // Used just to build paths to compare; the test creates nothing there.
    const juce::File folder ("/tmp/exchange");

    struct Case
    {
        const char* name;
        const char* extension;
        const char* result;
    };

    const Case cases[] = {
        { "Tour", "qxbundle", "Tour.qxbundle" },
        { "Tour.qxbundle", "qxbundle", "Tour.qxbundle" },
        { "Tour.QXBUNDLE", "qxbundle", "Tour.QXBUNDLE" },
        { "Tour.bundle", "qxbundle", "Tour.bundle.qxbundle" },
        { "Tourqxbundle", "qxbundle", "Tourqxbundle.qxbundle" },
        { "Tour", "", "Tour" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ExchangeFileChooser::withExtension (folder.getChildFile (c.name), c.extension), folder.getChildFile (c.result)) << c.name;
}
} // namespace CorvaneEditorTest
