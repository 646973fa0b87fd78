#include "TestInstrumentProduct.h"

#include "FactoryContent.h"
#include "NewSoundDefaults.h"
#include "ProductObject.h"
#include "TestEffectAlgorithm.h"
#include "TestProductService.h"
#include "TestVoiceModel.h"

#include "Engine/Engine.h"
#include "File/FileOpening.h"
#include "File/FileSyncing.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Performance/PerformanceSelect.h"
#include "Server/Server.h"
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectInfo.pb.h"
#include "System/Context.h"

#include <Poco/Path.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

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

/** The file in the factory folder that says the content was imported and is on the disk. */
std::filesystem::path importedMarker()
{
    return factoryFolder() / TestInstrumentProduct::factoryContentMarkerName;
}

bool libraryIsEmpty (SoundLibrary& library)
{
    SoundLibraryBase::RowIdSet all;
    all.addRange (1, std::numeric_limits<std::int64_t>::max());
    return library.countRows (all) == 0;
}

/** Whether every sound of the content folder and every multisample of the factory bank has its
    row, with the commits that made them on the disk. */
bool holdsFactoryContent (SoundLibrary& library, const std::filesystem::path& contentFolder)
{
    std::int64_t row = 0;
    for (int w = 0; w < FactoryContent::numWaveforms; ++w)
        if (! library.getRowIdForUuid (FactoryContent::getMultiSampleUuid (w), row) || row == 0)
            return false;

    std::error_code error;
    for (std::filesystem::directory_iterator entry (contentFolder, error), end; ! error && entry != end; entry.increment (error))
    {
        ZubiProtocolMessage::ObjectInfo info;
        Uuid uuid;
        if (! readObjectInfoFromFile (entry->path().string(), info) || ! uuidFromBinaryString (info.uuid(), uuid)
            || ! library.getRowIdForUuid (uuid, row) || row == 0)
            return false;
    }
    return ! error && SoundLibrary::waitForDurableCommits();
}

/** Whether the library holds a sound of the factory content: a factory performance, the set
    list, or a sound of the content folder. The content comes in one transaction, so a library
    that holds one of them received all of it; the user may have edited or deleted some since.
    The bank's multisamples, which the content folder describes too, come before it in a
    transaction of their own, so they do not count. */
bool holdsAnyFactoryContent (SoundLibrary& library, const std::filesystem::path& contentFolder)
{
    std::vector<Uuid> uuids { FactoryContent::getSetListUuid() };
    for (int p = 0; p < FactoryContent::numPerformances; ++p)
        uuids.push_back (FactoryContent::getPerformanceUuid (p));
    std::vector<Uuid> multiSamples;
    for (int w = 0; w < FactoryContent::numWaveforms; ++w)
        multiSamples.push_back (FactoryContent::getMultiSampleUuid (w));
    std::error_code error;
    for (std::filesystem::directory_iterator entry (contentFolder, error), end; ! error && entry != end; entry.increment (error))
        if (ZubiProtocolMessage::ObjectInfo info; readObjectInfoFromFile (entry->path().string(), info))
            if (Uuid uuid; uuidFromBinaryString (info.uuid(), uuid) && std::find (multiSamples.begin(), multiSamples.end(), uuid) == multiSamples.end())
                uuids.push_back (uuid);
    std::int64_t row = 0;
    return std::any_of (uuids.begin(), uuids.end(), [&] (const Uuid& uuid) { return library.getRowIdForUuid (uuid, row) && row != 0; });
}

/** Puts the marker in place, synced with its folder. */
bool markFactoryContentImported()
{
    return replaceFileWith (importedMarker().string(), [] (const std::string& temporaryPath)
    {
        std::ofstream out (temporaryPath, std::ios::binary | std::ios::trunc);
        out << "The factory content is in this data folder's library; without this file the next start imports it again.\n";
        out.close();
        return bool (out);
    });
}
} // namespace

void TestInstrumentProduct::engineStarted (Context& context)
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    auto* engine = dynamic_cast<Engine*> (context.getEngine());
    auto* files = FileSystem::getInstance();
    bool firstStart = false;
    startedContext = &context;

    // Made once per data folder: the marker, put in place once the content is in the library and
    // on the disk, says so. A start that finds the content begun but not marked (a power cut or a
    // kill came between) makes it again; its sounds keep their UUIDs, so their rows are written
    // again, never twice. A library that holds sounds and never began the content keeps what it
    // has, and so does one that holds the content without the marker (made before there was one,
    // or the marker was lost): making it again would take back the user's edits and deletions.
    std::error_code error;
    const auto contentFolder = factoryFolder() / FactoryContent::contentName;
    bool makesContent = importsFactoryContent && library != nullptr && engine != nullptr && files != nullptr
                     && ! files->getRootPath().empty() && ! std::filesystem::exists (importedMarker(), error)
                     && (std::filesystem::exists (factoryFolder(), error) || libraryIsEmpty (*library));
    if (makesContent && holdsAnyFactoryContent (*library, contentFolder))
    {
        makesContent = false;
        std::cerr << "zubi-test-instrument: the library holds the factory content already; it is not made again"
                  << (markFactoryContentImported() ? "" : " (the file that marks it cannot be written)") << std::endl;
    }
    if (makesContent)
    {
        try
        {
            FactoryContent::write (context, library->getCollectionsFolder(), contentFolder.string());
            engine->restoreFactorySettings();
            firstStart = true;
            if (! holdsFactoryContent (*library, contentFolder))
                throw std::runtime_error ("not all of it reached the library and the disk");
            if (! markFactoryContentImported())
                throw std::runtime_error ("the file that marks it imported cannot be written");
        }
        catch (const std::exception& failure)
        {
            std::cerr << "zubi-test-instrument: the factory content could not be made (" << failure.what()
                      << "); the next start makes it again" << std::endl;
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
