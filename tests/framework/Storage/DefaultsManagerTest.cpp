/*
 * Checks how default settings are found, loaded, written and imported, using real files in a
 * temporary folder. A scan makes the files in the Factory and User folders known to the manager
 * under the type name taken from each file name. Writing and importing update both the file and
 * what the manager holds, so no scan is needed afterwards. File system and manager are singletons,
 * which the fixture sets up and deletes around each test.
 */
#include "File/FileSystem.h"
#include "Storage/DefaultsManager.h"
#include "Storage/ObjectFile.h"

#include "FileSizeLimit.h"
#include "StorageTestObjects.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane;
using namespace CorvaneTest;
namespace fs = std::filesystem;

namespace
{
// Has defaults of its type's name but cannot be stored.
class UnstorableText : public StorableObjectBase
{
public:
    // Shares its type name with the text object the other tests store, so defaults written for
    // that one are found for this one.
    const char* getTypeName() const override { return "StringParameter"; }
};

class DefaultsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file system is pointed at the test's own folder before the manager is fetched;
        // TearDown deletes the two in the opposite order.
        fileSystem = FileSystem::getInstance();
        ASSERT_TRUE (fileSystem->initialise (folder.path().string(), false));
        manager = DefaultsManager::getInstance();
    }

    void TearDown() override
    {
        delete DefaultsManager::getInstance();
        delete FileSystem::getInstance();
    }

    std::string writeDefaults (const std::string& relative, const std::string& text)
    {
        StoredText object (text);
        const auto path = (folder.path() / relative).string();
        EXPECT_TRUE (ObjectFile::writeToFile (object, path, nullptr));
        return path;
    }

    // Tells three outcomes apart: the stored text, a marker when loading fails, and "built-in" if
    // loading reported success without changing the object.
    static std::string loadedText()
    {
        StoredText object ("built-in");
        return DefaultsManager::loadDefaultSettings (object) ? object.text : "<none>";
    }

    TemporaryFolder folder;
    FileSystem* fileSystem = nullptr;
    DefaultsManager* manager = nullptr;
};
} // namespace

TEST (DefaultsFileNames, TypeNameIsTheTextBeforeTheLastExtension)
{
    // An empty result means the name is not that of a defaults file. The ending must match in case
    // and be last, and something must stand before it; "My.Scale.defaults" loses only its last
    // part.
    const std::pair<const char*, const char*> cases[] = {
        { "Performance.defaults", "Performance" },
        { "My.Scale.defaults", "My.Scale" },
        { "Performance.defaults.bak", "" },
        { "Performance.Defaults", "" },
        { "defaults", "" },
        { ".defaults", "" },
        { "Performance.defaultsx", "" },
        { "Performance", "" },
    };

    for (const auto& [fileName, typeName] : cases)
        EXPECT_EQ (DefaultsManager::getTypeNameFromFileName (fileName), typeName) << fileName;
}

TEST_F (DefaultsManagerTest, UserDefaultsWinOverFactoryDefaults)
{
    writeDefaults ("Internal/Defaults/Factory/StringParameter.defaults", "factory");
    writeDefaults ("Internal/Defaults/User/StringParameter.defaults", "user");
    // Holds a text under the name IntParameter and is still found, as the scan goes by file name.
    writeDefaults ("Internal/Defaults/Factory/deeper/IntParameter.defaults", "factory int");
    folder.writeFile ("Internal/Defaults/User/StringParameter.defaults.bak", "not a defaults file");

    EXPECT_TRUE (manager->scanDefaultsFolders());
    EXPECT_EQ (loadedText(), "user");
    EXPECT_NE (manager->findDefaults ("IntParameter"), nullptr); // sub-folders are scanned too
    EXPECT_EQ (manager->findDefaults ("StringParameter.defaults"), nullptr);
}

TEST_F (DefaultsManagerTest, FactoryDefaultsWhenTheUserHasNone)
{
    writeDefaults ("Internal/Defaults/Factory/StringParameter.defaults", "factory");
    manager->scanDefaultsFolders();
    EXPECT_EQ (loadedText(), "factory");

    EXPECT_FALSE (manager->scanFolder (folder / "missing"));
}

TEST_F (DefaultsManagerTest, UnstorableObjectsHaveButCannotLoadDefaults)
{
    writeDefaults ("Internal/Defaults/User/StringParameter.defaults", "user");
    manager->scanDefaultsFolders();

    UnstorableText unstorable;
    // Finding defaults needs just the type name, while loading and writing need an object that can
    // be stored.
    EXPECT_TRUE (DefaultsManager::hasDefaultSettings (unstorable));
    EXPECT_FALSE (DefaultsManager::loadDefaultSettings (unstorable));
    EXPECT_FALSE (DefaultsManager::writeAsDefaults (unstorable));

    StoredText otherVersion ("built-in", 1);
    // A refused load must leave the object's own values as they were.
    EXPECT_FALSE (DefaultsManager::loadDefaultSettings (otherVersion));
    EXPECT_EQ (otherVersion.text, "built-in");
}

TEST_F (DefaultsManagerTest, WrittenDefaultsAreUsedWithoutRescanning)
{
    StoredText object ("mine");
    EXPECT_FALSE (DefaultsManager::hasDefaultSettings (object));
    ASSERT_TRUE (DefaultsManager::writeAsDefaults (object));
    EXPECT_TRUE (DefaultsManager::hasDefaultSettings (object));
    EXPECT_EQ (loadedText(), "mine");

    const auto file = fileSystem->getDefaultsFile ("User", "StringParameter");
    // The manager holds the complete bytes of the file, so its copy can be compared with the disk
    // directly.
    EXPECT_EQ (*manager->findDefaults ("StringParameter"), TemporaryFolder::readFile (file));
    EXPECT_FALSE (fs::exists (file + ".tmp"));
}

TEST_F (DefaultsManagerTest, FailedWriteKeepsThePreviousDefaults)
{
    StoredText object ("previous");
    ASSERT_TRUE (DefaultsManager::writeAsDefaults (object));
    const auto file = fileSystem->getDefaultsFile ("User", "StringParameter");
    const auto previousBytes = TemporaryFolder::readFile (file);

    // Larger than the limit of 4096 below, so the write cannot finish. Both the old file and the
    // manager's copy have to survive that.
    object.text = std::string (100000, 'x');
    {
        const FileSizeLimit fullDisk (4096);
        EXPECT_FALSE (DefaultsManager::writeAsDefaults (object));
    }

    EXPECT_EQ (TemporaryFolder::readFile (file), previousBytes);
    EXPECT_EQ (loadedText(), "previous");
}

TEST_F (DefaultsManagerTest, ImportChecksTheFileBeforeReplacingAnything)
{
    StoredText object ("user");
    ASSERT_TRUE (DefaultsManager::writeAsDefaults (object));
    const auto file = fileSystem->getDefaultsFile ("User", "StringParameter");
    const auto userBytes = TemporaryFolder::readFile (file);

    TemporaryFolder source;
    // Each of the three files has one thing wrong: a good name with another type inside, a good
    // name with no container, and a good container under another extension.
    const auto wrongType = source.writeFile ("StringParameter.defaults", buildContainer ({ { "IntParameter", 0, 1 } }, { "" }));
    EXPECT_FALSE (manager->importDefaultsFile (wrongType, wrongType, true));
    const auto notAContainer = source.writeFile ("x/StringParameter.defaults", "junk");
    EXPECT_FALSE (manager->importDefaultsFile (notAContainer, notAContainer, true));
    const auto wrongName = source.writeFile ("StringParameter.preset", buildContainer ({ { "StringParameter", 0, 1 } }, { textRecord ("p") }));
    EXPECT_FALSE (manager->importDefaultsFile (wrongName, wrongName, true));

    EXPECT_EQ (TemporaryFolder::readFile (file), userBytes);
    EXPECT_EQ (loadedText(), "user");

    StoredText imported ("imported");
    const auto good = source / "y/StringParameter.defaults";
    ASSERT_TRUE (ObjectFile::writeToFile (imported, good, nullptr));
    // The last argument chooses the target: false writes to Factory, leaving the user's file
    // alone.
    EXPECT_TRUE (manager->importDefaultsFile (good, good, false));
    EXPECT_EQ (TemporaryFolder::readFile (fileSystem->getDefaultsFile ("Factory", "StringParameter")), TemporaryFolder::readFile (good));
    // The import takes effect at once, even though a user file exists; the user's preference
    // applies when the folders are scanned.
    EXPECT_EQ (loadedText(), "imported");
    EXPECT_EQ (TemporaryFolder::readFile (file), userBytes);
}
