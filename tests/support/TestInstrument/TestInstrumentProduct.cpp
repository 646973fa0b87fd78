#include "TestInstrumentProduct.h"

#include "FactoryContent.h"
#include "NewSoundDefaults.h"
#include "ProductObject.h"
#include "TestEffectAlgorithm.h"
#include "TestProductService.h"
#include "TestVoiceModel.h"

#include "Engine/Engine.h"
#include "File/FileSyncing.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Performance/PerformanceSelect.h"
#include "Server/Server.h"
#include "System/Context.h"

#include <Poco/Path.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace Corvane::TestInstrument
{
namespace
{
std::filesystem::path calibrationFile()
{
    auto* files = FileSystem::getInstance();

    if (files == nullptr || files->getRootPath().empty())
        throw std::runtime_error ("The instrument has no data folder");

    return std::filesystem::path (files->getRootPath()) / TestInstrumentProduct::calibrationFileName;
}
} // namespace

void TestInstrumentProduct::initialiseSingletons()
{
    InstrumentProduct::initialiseSingletons();
    TestVoiceModel::registerOnce();
    TestEffectAlgorithm::registerAll();
}

void TestInstrumentProduct::contextCreated (Context& context)
{
    InstrumentProduct::contextCreated (context);
    installNewSoundDefaults (context);
}

namespace
{
/** The folder the factory reset reads: "FACTORY" in the product object's folder of the internal folder. */
std::filesystem::path factoryFolder()
{
    return std::filesystem::path (FileSystem::getInstance()->getInternalPath()) / ProductObject::objectName / "FACTORY";
}

bool libraryIsEmpty (SoundLibrary& library)
{
    SoundLibraryBase::RowIdSet all;
    all.addRange (1, std::numeric_limits<std::int64_t>::max());
    return library.countRows (all) == 0;
}
} // namespace

void TestInstrumentProduct::engineStarted (Context& context)
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    auto* engine = dynamic_cast<Engine*> (context.getEngine());
    auto* files = FileSystem::getInstance();
    bool firstStart = false;
    startedContext = &context;

    // Made once per data folder: a later start, or a library that holds sounds already, keeps what it has.
    if (importsFactoryContent && library != nullptr && engine != nullptr && files != nullptr && ! files->getRootPath().empty()
        && ! std::filesystem::exists (factoryFolder()) && libraryIsEmpty (*library))
    {
        try
        {
            FactoryContent::write (context, library->getCollectionsFolder(), (factoryFolder() / FactoryContent::contentName).string());
            engine->restoreFactorySettings();
            firstStart = true;
        }
        catch (const std::exception& error)
        {
            // Half-made content would count as made at the next start: it goes, to be made again.
            std::error_code ignored;
            std::filesystem::remove_all (factoryFolder(), ignored);
            std::cerr << "zubi-test-instrument: the factory content could not be made: " << error.what() << std::endl;
        }
    }

    InstrumentProduct::engineStarted (context);

    // A first start plays the first factory performance.
    std::int64_t row = 0;
    if (firstStart && library->getRowIdForUuid (FactoryContent::getPerformanceUuid (0), row) && row != 0)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        context.getPerformanceSelect().getSelect().setValue (Value::makeInt64 (row), ChangeType::direct);
    }
}

const char* TestInstrumentProduct::getFactoryContentFile()
{
    return FactoryContent::contentName;
}

void TestInstrumentProduct::factoryResetStarting (const FactoryResetValues&)
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    if (library == nullptr || library->getCollectionsFolder().empty())
        return;

    // Imported where it lies: its PCM files stay in the bank's folder.
    SoundLibraryBase::ImportOptions options;
    options.path = Poco::Path (FactoryContent::getBankMetadataPath (library->getCollectionsFolder()));
    options.systemRoot = startedContext;
    SoundLibraryBase::ImportResult result;
    if (! library->importInternalFile (options, result))
        std::cerr << "zubi-test-instrument: the factory sample bank could not be imported" << std::endl;
}

void TestInstrumentProduct::factoryResetFinished()
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    std::int64_t row = 0;
    if (library == nullptr || startedContext == nullptr || productObject == nullptr
        || ! library->getRowIdForUuid (FactoryContent::getSetListUuid(), row) || row == 0)
        return;

    RecursiveSharedMutex::ScopedWriteLock lock (startedContext->getObjectTreeLock());
    productObject->setListSelect.setValue (Value::makeInt64 (row), ChangeType::direct);
}

void TestInstrumentProduct::engineStopping (Context& context)
{
    startedContext = nullptr;
    productObject = nullptr;
    InstrumentProduct::engineStopping (context);
}

bool TestInstrumentProduct::writesGetTimeStamps (ProductContext&)
{
    return true;
}

std::unique_ptr<ServerObject> TestInstrumentProduct::createProductSettings (Context&)
{
    auto object = std::make_unique<ProductObject>();
    productObject = object.get();
    return object;
}

std::unique_ptr<rpcz::service> TestInstrumentProduct::createProductService (Server& server)
{
    auto service = std::make_unique<TestProductService> (server);
    productService = service.get();
    return service;
}
void TestInstrumentProduct::getCalibrationData (std::string& bytes)
{
    const auto path = calibrationFile();
    bytes.clear();
    std::error_code error;

    if (! std::filesystem::exists (path, error))
        return;

    std::ifstream in (path, std::ios::binary);

    if (! in.is_open())
        throw std::runtime_error ("The calibration file cannot be read");

    bytes.assign (std::istreambuf_iterator<char> (in), {});
}

void TestInstrumentProduct::setCalibrationData (const std::string& bytes)
{
    const auto path = calibrationFile();
    auto written = path;
    written += ".new";

    {
        std::ofstream out (written, std::ios::binary | std::ios::trunc);
        out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
        out.close();

        // A block the user cannot make again: the old one stays until the new one is on the disk.
        if (! out || ! syncFileData (written.string()))
        {
            std::error_code ignored;
            std::filesystem::remove (written, ignored);
            throw std::runtime_error ("The calibration file cannot be written");
        }
    }

    std::filesystem::rename (written, path);

    if (! syncFolderOf (path.string()))
        throw std::runtime_error ("The calibration file cannot be synced");
}
} // namespace Corvane::TestInstrument
