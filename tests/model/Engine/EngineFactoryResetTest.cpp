// The factory reset of the settings on a running root: the factory copies of the settings files
// are read, the product's factory content is imported into the sound library, and the product
// hears of the reset before and after.
#include "TemporaryFolder.h"
#include "TestProduct.h"

#include "Database/SoundDatabaseRecord.pb.h"
#include "Database/SoundList.pb.h"
#include "Engine/Engine.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectInfo.pb.h"
#include "System/Context.h"
#include "System/SystemPreferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Corvane;

namespace
{
/** Names a factory content file and notes the reset's calls, with what held when it finished. */
struct FactoryProduct : CorvaneTest::TestProduct
{
    // The note comes before the answer, so the test can tell when in the reset the engine asked.
    // With contentFile left null, the product names no content.
    const char* getFactoryContentFile() override
    {
        calls.push_back ("content file");
        return contentFile;
    }
    void factoryResetStarting (const FactoryResetValues& passed) override
    {
        calls.push_back ("starting");
        values = passed;
    }
    void factoryResetFinished() override
    {
        // The library is asked here, inside the callback, because a look after
        // restoreFactorySettings returned could not tell an import that ended before this call
        // from one that ended after it. The record only receives the data; what counts is whether
        // readRecord found contentUuid.
        calls.push_back ("finished");
        ZubiProtocolMessage::SoundDatabase::Record record;
        contentImportedAtFinish = SoundLibrary::getInstance()->readRecord (contentUuid, record);
    }

    // Not owned: the tests point it at string literals, which outlive the reset.
    const char* contentFile = nullptr;
    Uuid contentUuid;
    std::vector<std::string> calls;
    FactoryResetValues values {};
    bool contentImportedAtFinish = false;
};

struct Root : Context
{
    using Context::Context;
    // Tears down while the object is still a complete Root, before the destructor of Context runs.
    ~Root() override { tearDown(); }
};

// Members are destroyed in reverse order, so the root goes first, while the product and the
// temporary folder it works with still exist. The engine pointer is borrowed from the root and is
// valid only as long as the root is.
class EngineFactoryReset : public ::testing::Test
{
protected:
    EngineFactoryReset()
    {
        Context::Options options;
        options.dataRootFolder = folder.path().string();
        options.startsEngine = true;
        options.multiThreaded = false;
        root = std::make_unique<Root> (options);
        engine = static_cast<Engine*> (root->getEngine());
        factoryFolder = std::filesystem::path (FileSystem::getInstance()->getInternalPath()) / "Test Settings" / "FACTORY";
        std::filesystem::create_directories (factoryFolder);
    }

    /** A stored set list in the factory folder under `name`; answers its UUID. */
    Uuid writeFactorySound (const std::string& name)
    {
        // The name may hold subfolders, as in "Content/Inner/Second.setlist"; an ofstream does not
        // create them, so the file would not open without this.
        std::filesystem::create_directories ((factoryFolder / name).parent_path());
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name ("Factory List");
        const auto uuid = SoundLibrary::makeTimeBasedUuid();
        // The same UUID goes into the file and back to the caller, which later looks the imported
        // sound up by it.
        info.set_uuid (uuidToBinaryString (uuid));
        ZubiProtocolMessage::SoundList list;
        list.set_name ("Factory List");
        std::string bytes;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (writeMessageToBuffer (bytes, list, "SoundList", 0, &info));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a reset reads it. Binary mode keeps the bytes free of newline
        // translation.
        std::ofstream (factoryFolder / name, std::ios::binary) << bytes;
        return uuid;
    }

    CorvaneTest::TemporaryFolder folder;
    FactoryProduct product;
    std::unique_ptr<Root> root;
    Engine* engine = nullptr;
    std::filesystem::path factoryFolder;
};
} // namespace

TEST_F (EngineFactoryReset, ReadsTheFactoryPreferencesImportsTheProductsFactoryContentAndTellsTheProductAroundIt)
{
    auto& preferences = *engine->getSystemPreferences();
    // The 5 is saved into the factory copy and the live value then put back to 0, so the 5 found
    // after the reset can only have come from the file.
    preferences.globalChannel.setValue (Value::makeInt (5), ChangeType::direct);
    ASSERT_TRUE (FileSystem::getInstance()->saveSafely (preferences, (factoryFolder / "Corvane.preferences").string()));
    preferences.globalChannel.setValue (Value::makeInt (0), ChangeType::direct);
    // Both product fields must be set before the reset, as its callbacks read them while it runs.
    product.contentUuid = writeFactorySound ("Factory Sounds.setlist");
    product.contentFile = "Factory Sounds.setlist";

    engine->restoreFactorySettings ({ 7, 8, 9 });

    EXPECT_EQ (product.calls, (std::vector<std::string> { "starting", "content file", "finished" }));
    EXPECT_EQ (product.values, (ProductBase::FactoryResetValues { 7, 8, 9 })) << "passed through from the caller";
    EXPECT_EQ (preferences.globalChannel.getStoredValue(), 5);
    EXPECT_TRUE (product.contentImportedAtFinish) << "the content is in the library before the product hears the end";
}

TEST_F (EngineFactoryReset, AFactoryContentFolderIsImportedWithEverySoundInIt)
{
    const auto first = writeFactorySound ("Content/First.setlist");
    const auto second = writeFactorySound ("Content/Inner/Second.setlist");
    // The nested sound is the one checked at the finish, which shows that subfolders are searched
    // too; the first is looked up after the reset.
    product.contentUuid = second;
    product.contentFile = "Content";

    engine->restoreFactorySettings();

    ZubiProtocolMessage::SoundDatabase::Record record;
    EXPECT_TRUE (SoundLibrary::getInstance()->readRecord (first, record));
    EXPECT_TRUE (product.contentImportedAtFinish);
    // Imported as copies: the factory folder keeps its content for the next reset.
    EXPECT_TRUE (std::filesystem::exists (factoryFolder / "Content" / "First.setlist"));
}
