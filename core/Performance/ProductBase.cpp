#include "Performance/ProductBase.h"

#include "SampleBank/SampleBankManager.h"

#include "Database/SoundList.pb.h"
#include "Engine/Engine.h"
#include "File/FileSystem.h"
#include "MIDI/MIDI_CI_DeviceManager.h"
#include "MIDI/MidiCiJson.h"
#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiMessage.h"
#include "MIDI/MidiMessageContext.h"
#include "Object/ServerObject.h"
#include "Performance/GlobalProgressItem.h"
#include "Performance/MidiHook.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/ProductPanel.h"
#include "System/Context.h"
#include "System/SystemPreferences.h"
#include "Utility/ReservedUuid.h"
#include "rpcz/service.h"

#include <Poco/File.h>
#include <Poco/Path.h>

#include <algorithm>
#include <atomic>

namespace Corvane
{
namespace
{
std::mutex referenceMutex;
std::int32_t referenceCount = 0;
// Kept beside the framework's pointer: the engine and the voices ask for the product on their hot
// paths, where a cast from the framework's type would be paid each time.
std::atomic<ProductBase*> currentProductBase { nullptr };

constexpr std::uint64_t systemReserve = 0x6400000; // 100 MiB kept free for the system

// The fixed part of a Reply to Get Property Data, and the bytes kept free besides.
constexpr std::size_t replyOverhead = 22;
constexpr std::size_t replyMargin = 5;
constexpr std::size_t maxChunks = 0x3FFF;

std::uint16_t capped14 (std::size_t length)
{
    return static_cast<std::uint16_t> (std::min<std::size_t> (length, 0x3FFF));
}

using Midi::MidiCi::appendMuid;
} // namespace

ProductBase::ProductBase()
{
    resourceHandlers["ResourceList"] = [this] (const auto& h, Context* c, std::uint32_t m) { return handleResourceList (h, c, m); };
    resourceHandlers["DeviceInfo"] = [this] (const auto& h, Context* c, std::uint32_t m) { return handleDeviceInfo (h, c, m); };
    resourceHandlers["ChannelList"] = [this] (const auto& h, Context* c, std::uint32_t m) { return handleChannelList (h, c, m); };
    resourceHandlers["ProgramList"] = [this] (const auto& h, Context* c, std::uint32_t m) { return handleProgramList (h, c, m); };
    resourceHandlers["JSONSchema"] = [this] (const auto& h, Context* c, std::uint32_t m) { return handleJsonSchema (h, c, m); };
    currentProductBase.store (this);
}

ProductBase::~ProductBase()
{
    auto* self = this;
    currentProductBase.compare_exchange_strong (self, nullptr);
}

ProductBase* ProductBase::getInstance() noexcept
{
    return currentProductBase.load();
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
        delete getInstance();
}

//==============================================================================
void ProductBase::prepareForShutdown()
{
    const std::lock_guard lock (preloadMutex);
    soundDataPreloaded = false;
}

void ProductBase::contextCreated (Context&) {}

//==============================================================================
std::unique_ptr<ProductBase::TickState> ProductBase::createTickState() { return nullptr; }
void ProductBase::processTick (Context&, TickState*) {}
void ProductBase::configureOutputBuses (Mixer&) {}
std::unique_ptr<MidiInputDevice> ProductBase::createProductMidiInput (Context&, std::int32_t) { return nullptr; }
const char* ProductBase::getFactoryContentFile() { return nullptr; }
void ProductBase::factoryResetStarting (const FactoryResetValues&) {}
void ProductBase::factoryResetFinished() {}

void ProductBase::stampCollection (const std::string& collectionName, ZubiProtocolMessage::SoundListBundle& bundle)
{
    for (int i = 0; i < bundle.item_size(); ++i)
    {
        auto& item = *bundle.mutable_item (i);
        auto& info = *item.mutable_info();
        info.set_collection_name (collectionName);
        info.set_index_in_collection (static_cast<std::uint32_t> (i));
        if (item.has_performance())
            performanceStamped (*item.mutable_performance());
    }
}

void ProductBase::performanceStamped (ZubiProtocolMessage::Performance&) {}
bool ProductBase::keepsUnusedSampleStarts (const SampleStartCache&, bool) { return true; }

bool ProductBase::appliesBankStartValue (const Uuid& bankIdentifier)
{
    return ReservedUuid::getOwner (bankIdentifier) != ReservedUuid::user;
}

std::string ProductBase::getProductNameCode() { return getProductName(); }
std::string ProductBase::getProductVersion() { return "unknown"; }
bool ProductBase::acceptClient (const std::string&, const std::string&, std::string&) { return true; }

bool ProductBase::hasVectorEnvelope() { return false; }
bool ProductBase::hasOrreryPhysics() { return false; }
bool ProductBase::supportsExtendedDamperRange() { return false; }
bool ProductBase::hasConvertPositionSetting() { return true; }

bool ProductBase::writesGetTimeStamps (ProductContext&) { return false; }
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

namespace
{
// Opening the sample data advances the progress once per 5 MiB.
constexpr std::int64_t sampleDataStep = 0x500000;
} // namespace

std::int64_t ProductBase::getSoundDataPreloadStepCount (Context& context)
{
    auto* banks = context.getSampleBankManager();
    if (banks == nullptr)
        return 0;
    const std::int64_t precache = usesSamplePrecache (context) ? banks->getPendingPreloadSize() : 0;
    return precache + sampleDataStep * static_cast<std::int64_t> (banks->getNumPcmFiles());
}

void ProductBase::preloadSoundData (Context& context, ProgressItem& progress, const std::atomic<bool>& cancel)
{
    auto* banks = context.getSampleBankManager();
    if (banks == nullptr)
        return;
    if (! cancel.load() && usesSamplePrecache (context))
        banks->preloadSampleBanks (&progress, &cancel);
    if (! cancel.load())
        banks->OpenAllPcmFiles (&progress, sampleDataStep, &cancel);
}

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
        const std::lock_guard lock (preloadMutex);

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
    const std::lock_guard lock (preloadMutex);
    return soundDataPreloaded;
}

//==============================================================================
std::unique_ptr<ServerObject> ProductBase::createPerformanceExtension (Performance&) { return nullptr; }
std::unique_ptr<rpcz::service> ProductBase::createProductService (Server&) { return nullptr; }

std::unique_ptr<ProductPanel> ProductBase::createPanel (Context&, std::int32_t) { return nullptr; }
std::unique_ptr<MidiHook> ProductBase::createMidiHook (Context&) { return nullptr; }
void ProductBase::selectLastPerformance (Context& context)
{
    auto* engine = dynamic_cast<Engine*> (context.getEngine());
    auto* preferences = engine != nullptr ? engine->getSystemPreferences() : nullptr;
    if (preferences == nullptr)
        return;

    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    context.getPerformanceSelect().getSelect().setValue (Value::makeInt64 (preferences->getLastSelectedPerformance()), ChangeType::direct);
}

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

void ProductBase::transferSustain (Performance& left, Performance& takingOver)
{
    const MidiMessageContext ownInput;
    takingOver.receiveMidi (ownInput, makeSustainHandOver (takingOver.getGlobalMidiChannel(), left.getDamperValue()), 0);
}

//==============================================================================
std::uint8_t ProductBase::getMidiCiCategory() { return 0; }
std::int32_t ProductBase::getMaxSysExSize() { return 128; }
std::uint8_t ProductBase::getNumSimultaneousPropertyRequests() { return 0; }
void ProductBase::getSimpleResources (std::vector<Midi::MidiCi::ResourceEntry>&) {}
void ProductBase::getSchemaResources (std::vector<Midi::MidiCi::SchemaResourceEntry>&) {}
void ProductBase::getFamilyName (std::string& name) { name.clear(); }
void ProductBase::getModelName (std::string& name) { name.clear(); }
std::string ProductBase::getJsonSchema (const std::string&) { return {}; }

ProductBase::PropertyReplies ProductBase::handleResourceList (const Midi::MidiCi::HeaderProperties&, Context* context,
                                                              std::uint32_t requesterMuid)
{
    const auto own = context != nullptr ? context->getMidiCiDeviceManager().getOwnDevice() : Midi::MidiCi::RemoteDevice {};
    auto header = Midi::MidiCi::MidiCiJson::makeReplyHeader (200);
    auto body = Midi::MidiCi::MidiCiJson::makeResourceListJson (own.resources, own.schemaResources);
    return buildPropertyReplies (context, requesterMuid, header, body);
}

ProductBase::PropertyReplies ProductBase::handleDeviceInfo (const Midi::MidiCi::HeaderProperties&, Context* context,
                                                            std::uint32_t requesterMuid)
{
    const auto own = context != nullptr ? context->getMidiCiDeviceManager().getOwnDevice() : Midi::MidiCi::RemoteDevice {};
    auto header = Midi::MidiCi::MidiCiJson::makeReplyHeader (200);
    auto body = Midi::MidiCi::MidiCiJson::makeDeviceInfoJson (own);
    return buildPropertyReplies (context, requesterMuid, header, body);
}

ProductBase::PropertyReplies ProductBase::handleChannelList (const Midi::MidiCi::HeaderProperties&, Context*, std::uint32_t)
{
    return {};
}

ProductBase::PropertyReplies ProductBase::handleProgramList (const Midi::MidiCi::HeaderProperties&, Context*, std::uint32_t)
{
    return {};
}

ProductBase::PropertyReplies ProductBase::handleJsonSchema (const Midi::MidiCi::HeaderProperties& request, Context* context,
                                                            std::uint32_t requesterMuid)
{
    auto body = getJsonSchema (request.resId);
    auto header = Midi::MidiCi::MidiCiJson::makeReplyHeader (body.empty() ? 404 : 200);
    return buildPropertyReplies (context, requesterMuid, header, body);
}

const ProductBase::ResourceHandler* ProductBase::findResourceHandler (const std::string& resource) const
{
    const auto found = resourceHandlers.find (resource);
    return found != resourceHandlers.end() ? &found->second : nullptr;
}

bool ProductBase::answerFromResourceTable (const Midi::MidiCi::HeaderProperties& header, Context& context,
                                           PropertyReplies& replies, std::uint32_t requesterMuid) const
{
    const auto* handler = findResourceHandler (header.resource);

    if (handler == nullptr)
        return false;

    replies = (*handler) (header, &context, requesterMuid);
    return ! replies.empty();
}

ProductBase::PropertyReplies ProductBase::buildPropertyReplies (Context* context, std::uint32_t requesterMuid, std::string& header,
                                                                std::string& body)
{
    std::uint32_t ownMuid = 0;
    std::uint32_t requesterLimit = 0;

    if (context != nullptr)
    {
        auto& devices = context->getMidiCiDeviceManager();
        ownMuid = devices.getMuid();
        requesterLimit = devices.getDevice (requesterMuid).getMaxSysExSize();
    }

    // A requester that declared no size is held to the device's own limit.
    const auto ownLimit = static_cast<std::uint32_t> (std::max (getMaxSysExSize(), 0));
    const std::size_t limit = std::min<std::uint32_t> (requesterLimit != 0 ? std::min (ownLimit, requesterLimit) : ownLimit, 0xFFFF);

    const auto capacityAfter = [limit] (std::size_t used) -> std::size_t {
        // Every chunk carries at least one byte, so the loop always ends.
        return limit > used + replyOverhead + replyMargin ? limit - used - replyOverhead - replyMargin : 1;
    };

    const auto headerLength = capped14 (header.size());
    const auto firstCapacity = capacityAfter (headerLength);
    const auto laterCapacity = capacityAfter (0);
    const auto rest = body.size() > firstCapacity ? body.size() - firstCapacity : 0;

    if (1 + (rest + laterCapacity - 1) / laterCapacity > maxChunks)
    {
        header = Midi::MidiCi::MidiCiJson::makeReplyHeader (413);
        body.clear();
        return buildPropertyReplies (context, requesterMuid, header, body);
    }

    PropertyReplies replies;
    Midi::MidiCi::MidiCiReplyToGetPropertyDataPayload payload;
    makeMidiCiHeader (payload, 0x35, ownMuid, requesterMuid);
    payload.headerData = std::move (header);
    payload.headerDataLength = headerLength;

    std::size_t offset = 0;
    auto addChunk = [&] (std::size_t capacity) {
        const auto count = std::min (capacity, body.size() - offset);
        payload.propertyData = body.substr (offset, count);
        payload.propertyDataLength = capped14 (count);
        offset += count;
        replies.push_back (payload);
    };

    addChunk (firstCapacity);
    makeMidiCiHeader (payload, 0x35, ownMuid, requesterMuid);

    while (offset < body.size())
        addChunk (laterCapacity);

    header.clear();
    body.clear();
    return replies;
}

bool ProductBase::handleSubscriptionInquiry (const Midi::MidiCi::HeaderProperties&, const std::string&, const std::string&, Context&,
                                             Midi::MidiCi::MidiCiPropertyExchangeMessagePayloadBase&, std::uint32_t)
{
    return false;
}

bool ProductBase::collectSubscriptionUpdates (Context&, Object&, std::vector<Midi::MidiCi::SubscriptionUpdate>&)
{
    return false;
}

void ProductBase::refreshSubscription (Context&, const std::string&)
{
}

void ProductBase::makeMidiCiHeader (Midi::MidiCi::MidiCiPropertyExchangeMessagePayloadBase& payload, std::uint8_t subId2,
                                    std::int64_t sourceMuid, std::int64_t destinationMuid)
{
    payload = {};
    payload.subId2 = subId2;
    payload.sourceMuid = static_cast<std::uint32_t> (std::clamp<std::int64_t> (sourceMuid, 0, 0xFFFFFFF));
    payload.destinationMuid = static_cast<std::uint32_t> (std::clamp<std::int64_t> (destinationMuid, 0, 0xFFFFFFF));
}

void ProductBase::makeIdentityReply (std::vector<std::uint8_t>& reply, Context& context)
{
    const auto family = std::min<std::uint16_t> (getFamilyId(), 0x3FFF);
    const auto model = std::min<std::uint16_t> (getModelId(), 0x3FFF);
    reply = { 0x7E,
              static_cast<std::uint8_t> (context.getGlobalMidiChannel() & 0xFF),
              0x06,
              0x02,
              sysExManufacturerId,
              static_cast<std::uint8_t> (family & 0x7F),
              static_cast<std::uint8_t> (family >> 7),
              static_cast<std::uint8_t> (model & 0x7F),
              static_cast<std::uint8_t> (model >> 7),
              0,
              0,
              0,
              0 };
}

void ProductBase::makeDiscoveryReply (std::vector<std::uint8_t>& reply, Context& context, std::int64_t destinationMuid)
{
    auto& devices = context.getMidiCiDeviceManager();
    reply = { 0x7E, 0x7F, 0x0D, 0x71, 0x01 };
    appendMuid (reply, devices.getMuid());
    appendMuid (reply, destinationMuid);
    const auto identity = devices.getOwnDevice().identity;
    reply.insert (reply.end(), identity.begin(), identity.end());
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
