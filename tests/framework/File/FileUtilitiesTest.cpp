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
    const std::string name = std::string (121, 'x') + "       " + "y" + std::string (71, 'z');
    EXPECT_EQ (makeLegalFileName (name, false), std::string (121, 'x')); // 128 kept, trailing blanks gone

    // Counted in characters: a two-byte character is kept whole or not at all.
    std::string accented;
    for (int i = 0; i < 130; ++i)
        accented += "\xc3\xa9";
    const auto legal = makeLegalFileName (accented, false);
    EXPECT_EQ (legal.size(), 256u);
    EXPECT_EQ (legal, accented.substr (0, 256));
}

TEST (FileUtilities, CountsAndMeasuresFolders)
{
    TemporaryFolder folder;
    folder.writeFile ("one", "1");
    folder.writeFile ("empty", "");
    folder.writeFile ("sub/a", std::string (1024, 'a'));
    folder.writeFile ("sub/deeper/b", std::string (1025, 'b'));
    std::filesystem::create_directories (folder / "blank");

    EXPECT_EQ (countFilesInFolder (folder.path().string(), false), 4);
    EXPECT_EQ (countFilesInFolder (folder.path().string(), true), 6); // "sub" and "blank", not "deeper"
    EXPECT_EQ (countFilesInFolder (folder / "missing", true), 0);

    // 1-byte file: 1 block, empty file: 0, 1024 bytes: 1, 1025 bytes: 2.
    EXPECT_EQ (getFolderSizeInBlocks (folder.path().string(), 1024), 4);
    EXPECT_EQ (getFolderSizeInBlocks (folder / "missing", 1024), 0);
    EXPECT_EQ (getFolderSizeInBlocks (folder.path().string(), 0), 0);

    EXPECT_TRUE (isDirectoryNoThrow (folder.path().string()));
    EXPECT_FALSE (isDirectoryNoThrow (folder / "one"));
    EXPECT_FALSE (isDirectoryNoThrow (folder / "missing"));
    EXPECT_FALSE (isDirectoryNoThrow (std::string (5000, 'x')));
}
