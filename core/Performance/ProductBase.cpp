#include "Performance/ProductBase.h"

#include "File/FileSystem.h"
#include "MIDI/MidiMessage.h"
#include "Object/ServerObject.h"
#include "Performance/GlobalProgressItem.h"
#include "System/Context.h"

#include <Poco/File.h>
#include <Poco/Path.h>

#include <algorithm>

namespace Corvane
{
namespace
{
std::atomic<ProductBase*> currentProduct { nullptr };

std::mutex referenceMutex;
std::int32_t referenceCount = 0;

constexpr std::uint64_t systemReserve = 0x6400000; // 100 MiB kept free for the system
} // namespace

ProductBase::ProductBase()
{
    currentProduct.store (this);
}

ProductBase::~ProductBase()
{
    auto* self = this;
    currentProduct.compare_exchange_strong (self, nullptr);
}

ProductBase* ProductBase::getInstance() noexcept
{
    return currentProduct.load();
}

void ProductBase::retainProduct()
{
    const std::lock_guard<std::mutex> lock (referenceMutex);
    ++referenceCount;
}

void ProductBase::releaseProduct()
{
    const std::lock_guard<std::mutex> lock (referenceMutex);

    if (referenceCount > 0 && --referenceCount == 0)
        delete currentProduct.load();
}

//==============================================================================
void ProductBase::prepareForShutdown()
{
    const std::lock_guard<std::mutex> lock (preloadMutex);
    soundDataPreloaded = false;
}

void ProductBase::contextCreated (Context&) {}

std::string ProductBase::getProductNameCode() { return getProductName(); }
std::string ProductBase::getProductVersion() { return "unknown"; }
bool ProductBase::acceptClient (const std::string&, const std::string&, std::string&) { return true; }

bool ProductBase::hasVectorEnvelope() { return false; }
bool ProductBase::hasOrreryPhysics() { return false; }
bool ProductBase::supportsExtendedDamperRange() { return false; }
bool ProductBase::hasConvertPositionSetting() { return true; }
bool ProductBase::hasValidClock (Context&) { return false; }
std::int32_t ProductBase::getPerformanceUndoLimit() { return 1000; }
std::int32_t ProductBase::getPerformancePoolLimit() { return 0; }
bool ProductBase::usesSamplePrecache (Context&) { return true; }
bool ProductBase::hasFilterMacros() { return false; }
bool ProductBase::hasEnvelopeMacros() { return false; }
bool ProductBase::hasPitchLfoMacros() { return false; }
std::int32_t ProductBase::getFirstAssignableMacroSource() { return 0; }
bool ProductBase::isEngineRunning() { return false; }
bool ProductBase::usesSettingsFiles() { return true; }
bool ProductBase::keepsModulatorIds() { return false; }
bool ProductBase::derivesServerName() { return false; }
std::string ProductBase::getDefaultServerName (std::int32_t) { return {}; }

//==============================================================================
void ProductBase::preloadProductData (Context&, ProgressItem&) {}
void ProductBase::performGeneralConversion (Context&, std::vector<std::int64_t>&) {}
std::string ProductBase::generateReport (Context&, std::int32_t) { return {}; }
void ProductBase::performDerivedObjectTask (Context&, std::vector<std::int64_t>&, bool) {}
std::int32_t ProductBase::getExtraPreloadStepCount (Context&) { return 0; }

// Stand-in: the sample-bank manager's precache and sample-data counts join when sample banks exist.
std::int64_t ProductBase::getSoundDataPreloadStepCount (Context&) { return 0; }

// Stand-in: the sample-bank manager's precache and sample-data opening join when sample banks exist.
void ProductBase::preloadSoundData (Context&, ProgressItem&, const std::atomic<bool>&) {}

void ProductBase::preloadData (Context& context, const std::atomic<bool>& cancel)
{
    const std::int64_t total = getExtraPreloadStepCount (context) + getSoundDataPreloadStepCount (context);
    std::unique_ptr<GlobalProgressItem> progress;
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        progress = std::make_unique<GlobalProgressItem> (context, "Loading Sound Data", total);
    }

    if (! cancel.load())
    {
        const std::lock_guard<std::mutex> lock (preloadMutex);

        if (! soundDataPreloaded)
        {
            preloadSoundData (context, *progress, cancel);
            // A preload cut short must run again next time.
            soundDataPreloaded = ! cancel.load();
        }
    }

    if (! cancel.load())
        preloadProductData (context, *progress);

    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    progress.reset();
}

bool ProductBase::isSoundDataPreloaded()
{
    const std::lock_guard<std::mutex> lock (preloadMutex);
    return soundDataPreloaded;
}

//==============================================================================
void ProductBase::performanceActivated (Performance&) {}
void ProductBase::performanceRead (Performance&) {}
void ProductBase::programRead (Program&) {}
void ProductBase::programAboutToReload (Performance&, std::int32_t, Program&) {}
void ProductBase::programReloaded (Performance&, std::int32_t, Program&) {}

bool ProductBase::passesToReleasingPerformance (const MidiMessage& message)
{
    const auto status = message.getByte (0);

    switch (status & 0xF0)
    {
        case 0x80:
        case 0xE0:
            return true;
        case 0x90:
            return message.getByte (2) == 0;
        case 0xB0:
        {
            const auto controller = message.getByte (1);
            return controller == 64 || controller == 66 || controller == 120 || controller == 123;
        }
        default:
            return false;
    }
}

MidiMessage ProductBase::makeSustainHandOver (std::int32_t globalChannel, std::int32_t damperValue)
{
    const std::uint8_t bytes[] = { static_cast<std::uint8_t> (0xB0 | std::clamp (globalChannel, 0, 15)), 64,
                                   static_cast<std::uint8_t> (damperValue & 0x7F) };
    return MidiMessage (bytes, 3);
}

//==============================================================================
std::uint64_t ProductBase::getAvailableUserStorageSpace (std::int32_t)
{
    try
    {
        auto* fileSystem = FileSystem::getInstance();

        if (fileSystem == nullptr)
            return 0;

        const auto root = fileSystem->getRootPath();

        if (root.empty())
            return 0;

        Poco::File internal (Poco::Path (Poco::Path::forDirectory (root), "Internal"));

        if (! internal.exists() || ! internal.isDirectory())
            return 0;

        return userShareOfFreeSpace (static_cast<std::uint64_t> (internal.usableSpace()));
    }
    catch (...)
    {
        return 0;
    }
}

std::uint64_t ProductBase::userShareOfFreeSpace (std::uint64_t freeBytes) noexcept
{
    return freeBytes > systemReserve ? freeBytes - systemReserve : 0;
}

} // namespace Corvane
