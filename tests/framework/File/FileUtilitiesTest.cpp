/*
 * Checks the free functions that turn text into file names and that count or measure folders. The
 * name tests compare input and expected text in tables, first for the characters removed and then
 * for the limits in characters and bytes. The folder test builds one small tree and asks about it
 * with different flags, along with paths that do not exist.
 */
#include "File/FileUtilities.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane;
using CorvaneTest::TemporaryFolder;

TEST (FileUtilities, MakeLegalFileName)
{
    struct Case
    {
        std::string text;
        bool removeBlanks;
        std::string expected;
    };

    // Blanks at the end go in either mode; those inside the name, tabs included, go only when
    // removeBlanks is set. A name made of nothing but illegal characters becomes empty, so callers
    // have to expect "".
    const Case cases[] = {
        { "Lead: Bright.Pad ", false, "Lead BrightPad" },
        { "Lead: Bright.Pad ", true, "LeadBrightPad" },
        { "a\"#@,;:<>*^|?\\/.\r\nb", false, "ab" },
        { "tab\there \t\v\f", false, "tab\there" },
        { "tab\there", true, "tabhere" },
        { "Caf\xc3\xa9", false, "Caf\xc3\xa9" },
        { "...", false, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeLegalFileName (c.text, c.removeBlanks), c.expected) << c.text;
}

TEST (FileUtilities, MakeLegalFileNameKeepsAtMost128Characters)
{
    // The cut comes before the trimming: 121 letters and 7 blanks fill the 128 characters, "y" and
    // what follows is dropped, and only then are the blanks at the end.
    const std::string name = std::string (121, 'x') + "       " + "y" + std::string (71, 'z');
    EXPECT_EQ (makeLegalFileName (name, false), std::string (121, 'x')); // 128 kept, trailing blanks gone
}

TEST (FileUtilities, MakeLegalFileNameFitsTheFileSystemInBytes)
{
    const auto repeated = [] (const std::string& character, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += character;
        return text;
    };

    struct Case
    {
        std::string text;
        // Counts bytes, not characters: with 10 bytes, three characters of 3 bytes fit and the
        // tenth byte stays unused.
        std::size_t maxBytes;
        std::string expected;
    };

    // A character is kept whole or not at all; 128 characters stay the limit where they fit.
    const Case cases[] = {
        { repeated ("\xc3\xa9", 130), maxFileNameBytes, repeated ("\xc3\xa9", 127) },          // 256 bytes in 128
        { repeated ("\xe4\xb8\xad", 85), maxFileNameBytes, repeated ("\xe4\xb8\xad", 85) },  // 255 bytes
        { repeated ("\xe4\xb8\xad", 86), maxFileNameBytes, repeated ("\xe4\xb8\xad", 85) },
        { repeated ("\xf0\x9f\x8e\xb9", 64), maxFileNameBytes, repeated ("\xf0\x9f\x8e\xb9", 63) },
        { repeated ("\xe4\xb8\xad", 85), 10, repeated ("\xe4\xb8\xad", 3) },
        { "ab \xe4\xb8\xad", 4, "ab" },                                                           // trailing blank goes
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeLegalFileName (c.text, false, c.maxBytes), c.expected) << c.text << " in " << c.maxBytes;
}

TEST (FileUtilities, CountsAndMeasuresFolders)
{
    TemporaryFolder folder;
    folder.writeFile ("one", "1");
    folder.writeFile ("empty", "");
    folder.writeFile ("sub/a", std::string (1024, 'a'));
    folder.writeFile ("sub/deeper/b", std::string (1025, 'b'));
    std::filesystem::create_directories (folder / "blank");

    // Folders count as entries here: "one", "empty", "sub" and "blank".
    EXPECT_EQ (countFilesInFolder (folder.path().string(), false), 4);
    EXPECT_EQ (countFilesInFolder (folder.path().string(), true), 6); // "sub" and "blank", not "deeper"
    EXPECT_EQ (countFilesInFolder (folder / "missing", true), 0);

    // 1-byte file: 1 block, empty file: 0, 1024 bytes: 1, 1025 bytes: 2.
    EXPECT_EQ (getFolderSizeInBlocks (folder.path().string(), 1024), 4);
    EXPECT_EQ (getFolderSizeInBlocks (folder / "missing", 1024), 0);
    // A block size of 0 answers 0 instead of dividing by it.
    EXPECT_EQ (getFolderSizeInBlocks (folder.path().string(), 0), 0);

    EXPECT_TRUE (isDirectoryNoThrow (folder.path().string()));
    EXPECT_FALSE (isDirectoryNoThrow (folder / "one"));
    EXPECT_FALSE (isDirectoryNoThrow (folder / "missing"));
    // A name this long makes the system call fail, an error for which the std::filesystem overload
    // without an error_code throws.
    EXPECT_FALSE (isDirectoryNoThrow (std::string (5000, 'x')));
}
