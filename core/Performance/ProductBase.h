#pragma once

#include "MIDI/HeaderProperties.h"
#include "MIDI/MidiCiReplyToGetPropertyDataPayload.h"
#include "MIDI/ResourceEntry.h"
#include "MIDI/SchemaResourceEntry.h"
#include "MIDI/SubscriptionUpdate.h"
#include "Object/FrameworkProduct.h"
#include "Thread/LockRank.h"
#include "Utility/Uuid.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace rpcz
{
class service;
}

namespace ZubiProtocolMessage
{
class Performance;
class SoundListBundle;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class Context;
class MainOutputBase;
class MidiHook;
class MidiInputDevice;
class MidiMessage;
class Mixer;
class Object;
class Performance;
class ProductContext;
class ProductPanel;
class Program;
class ProgressItem;
class SampleStartCache;
class Server;
class ServerObject;

/** The one product object of the process. Every place where the instrument side needs a product
    decision (its identity, optional features, engine objects, MIDI answers, sound-data preloading)
    asks it through the process-wide product pointer, never through the object tree. A concrete
    product derives from it, overrides what it needs and supplies the operations without a
    default.

    Its framework part publishes the product while it is built and withdraws it when it goes. */
class ProductBase : public FrameworkProduct
{
public:
    /** Builds the MIDI-CI resource table and publishes the product (its framework part publishes
        it to the framework). */
    ProductBase();

    /** Withdraws the product, as its framework part does from the framework. */
    ~ProductBase() override;

    /** The process's product, or null when none exists. */
    static ProductBase* getInstance() noexcept;

    /** Counts one more user of the product (see `releaseProduct`). */
    static void retainProduct();

    /** Counts one user less; when the count goes from 1 to 0 the product is deleted. A count of
        0 stays 0. */
    static void releaseProduct();

    //==============================================================================
    // Start and stop

    /** Creates the product's process-wide singletons, once, while the system root creates its own. */
    virtual void initialiseSingletons() = 0;

    /** Forgets that the sound data was preloaded; called on every shutdown path. */
    virtual void prepareForShutdown();

    /** The system root has built every manager, the object server and the engine object. */
    virtual void contextCreated (Context& context);

    /** The engine has started: its objects and the product's exist and the settings are loaded;
        the object server is not started yet. */
    virtual void engineStarted (Context& context) = 0;

    /** The engine stops: the settings are saved; the product's engine objects (MIDI hook,
        settings, panel, main output) still exist. */
    virtual void engineStopping (Context& context) = 0;

    //==============================================================================
    // Engine ticks, buses, MIDI input, factory reset, collections, sample starts, subscriptions

    /** A block of the product's own that the engine keeps from its start until it goes and hands
        to every `processTick`. */
    class TickState
    {
    public:
        virtual ~TickState() = default;
    };

    /** The product's tick block, made once on the engine's start-up thread so that the ticks
        never allocate; null (none) in the base. */
    virtual std::unique_ptr<TickState> createTickState();

    /** Runs at the end of every engine tick, on the engine thread, after the sound transitions,
        the MIDI clock, the effect slots and the parameter smoother; `state` is the block of
        `createTickState` (null without one). Must not allocate or block. An exception is
        ignored and the next tick calls again. Nothing in the base. */
    virtual void processTick (Context& context, TickState* state);

    /** The root's buses ("Main", known as "Main Out" and "Master") with the mixer-slot
        allocator, handed over at engine start once the MIDI clock runs; nothing in the base. */
    virtual void configureOutputBuses (Mixer& buses);

    /** An extra MIDI input of the product's, built at engine start with the root's start-up
        option: it joins "Internal MIDI" and what it receives also goes out through "External
        MIDI"; deleted at engine stop. Null (none) in the base. */
    virtual std::unique_ptr<MidiInputDevice> createProductMidiInput (Context& context, std::int32_t startOption);

    /** The values the caller of a factory reset passes through to the product. */
    using FactoryResetValues = std::array<std::int32_t, 3>;

    /** The file of the "FACTORY" folder that a factory reset imports into the sound library;
        null (none) in the base. */
    virtual const char* getFactoryContentFile();

    /** A factory reset of the settings begins; nothing in the base. */
    virtual void factoryResetStarting (const FactoryResetValues& values);

    /** A factory reset has read the factory settings and content; the settings are written
        next. Nothing in the base. */
    virtual void factoryResetFinished();

    /** Stamps the items of a sound-list bundle as members of a collection: each item's object
        information (made when missing) gets the collection's name and the item's index, and
        `performanceStamped` hears each performance. Nothing in the instrument calls it. */
    virtual void stampCollection (const std::string& collectionName, ZubiProtocolMessage::SoundListBundle& bundle);

    /** A performance of a bundle was stamped by `stampCollection`; nothing in the base. */
    virtual void performanceStamped (ZubiProtocolMessage::Performance& performance);

    /** Whether a start cache whose last user let go stays in memory (among the least recently
        used, until evicted); false, or `release` set, frees it at once. True in the base.
        Asked on the engine's edit path. */
    virtual bool keepsUnusedSampleStarts (const SampleStartCache& cache, bool release);

    /** Whether a bank's 16-bit PCM is stored under the scramble word, so that a started sample
        applies it: true unless the bank's class code (the identifier's fifth byte) is 2, the
        user's. Asked once per started sample. */
    virtual bool appliesBankStartValue (const Uuid& bankIdentifier);

    /** A subscription that the product registered under a resource ended (ended by its
        subscriber or forgotten to make room): the product forgets what it kept for it. */
    virtual void subscriptionEnded (Context& context, const std::string& resource) = 0;

    //==============================================================================
    // Identity and clients

    /** The product's name, as the server identifies itself. */
    std::string getProductName() override = 0;

    /** The code that stamps stored sounds and that clients compare; the product name in the base. */
    std::string getProductNameCode() override;

    /** The version text; "unknown" in the base. */
    std::string getProductVersion() override;

    /** The system architecture text of the identification. */
    std::string getSystemArchitecture() override = 0;

    /** Whether a client may be added; every client in the base. */
    bool acceptClient (const std::string& clientName, const std::string& clientVersion, std::string& rejectionReason) override;

    //==============================================================================
    // Optional features

    /** Whether performances drive the context's vector envelopes; false in the base. */
    virtual bool hasVectorEnvelope();

    /** Whether the physics modulator and its preference exist; false in the base. */
    virtual bool hasOrreryPhysics();

    /** Whether the piano envelope's release uses the whole damper range; false in the base. */
    virtual bool supportsExtendedDamperRange();

    /** Whether the "Convert Position" preference exists; true in the base. */
    virtual bool hasConvertPositionSetting();

    /** Whether objects of this context written to the sound library get time stamps; false in the base. */
    virtual bool writesGetTimeStamps (ProductContext& context);

    //==============================================================================
    // Tuning

    /** The system preferences' "Master Tune" in cents, which every voice's pitch adds as
        cents / 100; read on the synthesis threads. */
    std::int32_t getMasterTuneCents() const noexcept { return masterTuneCents.load (std::memory_order_relaxed); }

    /** Set by the system preferences whenever their "Master Tune" changes. */
    void setMasterTuneCents (std::int32_t cents) noexcept { masterTuneCents.store (cents, std::memory_order_relaxed); }

    /** The system preferences' "Aftertouch Source" (0 off, 1 channel, 2 poly, 3 both), which the
        aftertouch source reads on the engine threads; 1 while no preferences exist. */
    std::int32_t getAftertouchSource() const noexcept { return aftertouchSource.load (std::memory_order_relaxed); }

    /** Set by the system preferences whenever their "Aftertouch Source" changes. */
    void setAftertouchSource (std::int32_t source) noexcept { aftertouchSource.store (source, std::memory_order_relaxed); }

    /** The product's settings object, inserted below the object server at engine start. */
    virtual std::unique_ptr<ServerObject> createProductSettings (Context& context) = 0;

    /** The product's MIDI hook, which sounding performances offer their channel messages to
        first, or null; the engine builds it at start, after the product settings and before the
        panel, and deletes it at stop. Null in the base. */
    virtual std::unique_ptr<MidiHook> createMidiHook (Context& context);

    /** The product's main output over the root's product context, or null; the engine builds it
        at start and deletes it at stop. */
    virtual std::unique_ptr<MainOutputBase> createMainOutput (ProductContext& context) = 0;

    /** A performance's product-specific part, kept as its last child and stored as its
        product-specific data (a storable server object), or null; null in the base. */
    virtual std::unique_ptr<ServerObject> createPerformanceExtension (Performance& performance);

    /** The product's own RPC service, which the object server serves beside its own while it
        runs, or null; null in the base (the server then answers `NO_SUCH_SERVICE`). */
    virtual std::unique_ptr<rpcz::service> createProductService (Server& server);

    /** The product's panel, built by the engine at start with the root's start-up option and
        deleted at stop, or null; null in the base. */
    virtual std::unique_ptr<ProductPanel> createPanel (Context& context, std::int32_t startOption);

    /** Whether database writes stamp the current time (else 0); false in the base. */
    virtual bool hasValidClock (Context& context);

    /** Units that every performance's undo manager keeps; 1000 in the base. */
    virtual std::int32_t getPerformanceUndoLimit();

    /** Performances the pool holds before it evicts the least recently used; 0 (no limit) in the base. */
    virtual std::int32_t getPerformancePoolLimit();

    /** Whether sample banks are precached; true in the base. */
    virtual bool usesSamplePrecache (Context& context);

    /** Whether program macro modifiers have the filter macros; false in the base. */
    virtual bool hasFilterMacros();

    /** Whether program macro modifiers have the envelope macros; false in the base. */
    virtual bool hasEnvelopeMacros();

    /** Whether program macro modifiers have the pitch-LFO macros; false in the base. */
    virtual bool hasPitchLfoMacros();

    /** The index of the first assignable macro that is applied and offered as a source; 0 in the base. */
    virtual std::int32_t getFirstAssignableMacroSource();

    /** Whether internal value changes take the engine-synchronised path; false in the base. */
    bool isEngineRunning() override;

    /** Whether the system preferences and product settings live in files; true in the base. */
    virtual bool usesSettingsFiles();

    /** Whether common modulator lists read from messages keep each modulator at its stored id;
        false in the base. */
    virtual bool keepsModulatorIds();

    /** Whether "Server Name" follows "Network IP Node"; false in the base. */
    virtual bool derivesServerName();

    /** The server name for a network IP node; empty in the base. */
    virtual std::string getDefaultServerName (std::int32_t networkIpNode);

    //==============================================================================
    // Sound data and product tasks

    /** Preloads the product's own data after the sound data; nothing in the base. */
    virtual void preloadProductData (Context& context, ProgressItem& progress);

    /** Runs the sound library's general conversion, filling the ids of the objects it changed;
        nothing in the base. */
    virtual void performGeneralConversion (Context& context, std::vector<std::int64_t>& objectIds);

    /** The text of a generated report; empty in the base. */
    virtual std::string generateReport (Context& context, std::int32_t reportType);

    /** Creates (update false) or updates (update true) the derived objects, filling the ids of
        the objects it wrote; nothing in the base. */
    virtual void performDerivedObjectTask (Context& context, std::vector<std::int64_t>& objectIds, bool update);

    /** Steps of the product's own preload; 0 in the base. */
    virtual std::int32_t getExtraPreloadStepCount (Context& context);

    /** Steps of the sound-data preload. */
    virtual std::int64_t getSoundDataPreloadStepCount (Context& context);

    /** Preloads the sound data, advancing `progress` and polling `cancel`. */
    virtual void preloadSoundData (Context& context, ProgressItem& progress, const std::atomic<bool>& cancel);

    /** Preloads the sound data once (until `prepareForShutdown`), then the product's own data,
        showing the progress as "Loading Sound Data" under the context's "Progress" folder.
        `cancel` may be set by another thread; a cancelled preload is not marked done. */
    void preloadData (Context& context, const std::atomic<bool>& cancel);

    /** Whether the sound data has been preloaded since the last shutdown preparation. */
    bool isSoundDataPreloaded();

    //==============================================================================
    // Performances and programs

    /** Selects again the performance that was selected last: "Current Performance|Select" takes
        the system preferences' "Last Selected Performance" (0, the default performance, when none
        is known), applied directly under the tree lock. Nothing calls it but a product, once the
        settings are read and the sound library is open. */
    virtual void selectLastPerformance (Context& context);

    /** A performance became the sounding one; nothing in the base. */
    virtual void performanceActivated (Performance& performance);

    /** A performance was read from its stored message; nothing in the base. */
    virtual void performanceRead (Performance& performance);

    /** An instrument track read a program into itself; nothing in the base. */
    virtual void programRead (Program& program);

    /** A performance's program is about to be copied from its record; nothing in the base. */
    virtual void programAboutToReload (Performance& performance, std::int32_t trackIndex, Program& program);

    /** A performance's program was copied from its record; nothing in the base. */
    virtual void programReloaded (Performance& performance, std::int32_t trackIndex, Program& program);

    /** Whether a performance that is no longer the active one still plays the message: note-offs
        (also note-ons of velocity 0), pitch bend, and the controllers damper, sostenuto, all sound
        off and all notes off. */
    virtual bool passesToReleasingPerformance (const MidiMessage& message);

    /** The damper message that hands a held pedal over to the next performance: a control change
        64 on the global channel (clamped to 0..15) with the low seven bits of `damperValue`. */
    static MidiMessage makeSustainHandOver (std::int32_t globalChannel, std::int32_t damperValue);

    //==============================================================================
    // Sustain hand-over

    /** The current performance changed from `left` to `takingOver`, which is active already:
        the damper value `left` last received goes through `takingOver`'s MIDI input as one
        control change 64 on the global channel, so that a pedal held across the change stays
        held. On the engine thread. */
    virtual void transferSustain (Performance& left, Performance& takingOver);

    //==============================================================================
    // MIDI identity and MIDI-CI

    /** The chunks of one reply to Get Property Data. */
    using PropertyReplies = std::vector<Midi::MidiCi::MidiCiReplyToGetPropertyDataPayload>;

    /** Answers Get Property Data for one resource: request header, context (may be null),
        requester MUID. */
    using ResourceHandler = std::function<PropertyReplies (const Midi::MidiCi::HeaderProperties&, Context*, std::uint32_t)>;

    /** The maker's one-byte System Exclusive manufacturer id. */
    static constexpr std::uint8_t sysExManufacturerId = 0x7D;

    /** Fills the identity reply to a Universal Identity Request; true sends it. */
    virtual bool answerIdentityRequest (Context& context, std::vector<std::uint8_t>& reply) = 0;

    /** Fills the reply to a MIDI-CI Discovery; true sends it. */
    virtual bool answerDiscovery (Context& context, std::vector<std::uint8_t>& reply, std::uint32_t requesterMuid) = 0;

    /** Fills the replies to a Get Property Data inquiry; false makes the MIDI-CI layer answer
        {"status":404}. */
    virtual bool getPropertyData (const Midi::MidiCi::HeaderProperties& header, Context& context, PropertyReplies& replies,
                                  std::uint32_t requesterMuid) = 0;

    /** Registers or ends a subscription asked for by a Subscription inquiry and fills the
        reply (sub-id 0x39, with its chunk numbers); false makes the MIDI-CI layer answer
        {"status":404}. The base serves no subscriptions. */
    virtual bool handleSubscriptionInquiry (const Midi::MidiCi::HeaderProperties& header, const std::string& command,
                                            const std::string& subscribeId, Context& context,
                                            Midi::MidiCi::MidiCiPropertyExchangeMessagePayloadBase& reply, std::uint32_t requesterMuid);

    /** The updates of the subscriptions that a change of `object` concerns; false when there are
        none (always, in the base). */
    virtual bool collectSubscriptionUpdates (Context& context, Object& object, std::vector<Midi::MidiCi::SubscriptionUpdate>& updates);

    /** Sends what a flagged subscription needs after the current performance changed; nothing in
        the base. */
    virtual void refreshSubscription (Context& context, const std::string& subscribeId);

    /** The capability-inquiry category byte; 0 in the base. */
    virtual std::uint8_t getMidiCiCategory();

    /** The largest System Exclusive message the device receives, and the chunk limit of property
        replies; 128 in the base. */
    virtual std::int32_t getMaxSysExSize();

    /** Property requests handled at once; 0 in the base. */
    virtual std::uint8_t getNumSimultaneousPropertyRequests();

    /** Adds the plain resources of the resource list; none in the base. */
    virtual void getSimpleResources (std::vector<Midi::MidiCi::ResourceEntry>& resources);

    /** Adds the resources with a schema; none in the base. */
    virtual void getSchemaResources (std::vector<Midi::MidiCi::SchemaResourceEntry>& resources);

    /** The family name of the device information; empty in the base. */
    virtual void getFamilyName (std::string& name);

    /** The model name of the device information; empty in the base. */
    virtual void getModelName (std::string& name);

    /** The family of the identity (14 bits used). */
    virtual std::uint16_t getFamilyId() = 0;

    /** The model of the identity (14 bits used). */
    virtual std::uint16_t getModelId() = 0;

    /** "ResourceList": {"status":200} and the device's resource list. */
    virtual PropertyReplies handleResourceList (const Midi::MidiCi::HeaderProperties& header, Context* context, std::uint32_t requesterMuid);

    /** "DeviceInfo": {"status":200} and the device information. */
    virtual PropertyReplies handleDeviceInfo (const Midi::MidiCi::HeaderProperties& header, Context* context, std::uint32_t requesterMuid);

    /** "ChannelList": no reply in the base. */
    virtual PropertyReplies handleChannelList (const Midi::MidiCi::HeaderProperties& header, Context* context, std::uint32_t requesterMuid);

    /** "ProgramList": no reply in the base. */
    virtual PropertyReplies handleProgramList (const Midi::MidiCi::HeaderProperties& header, Context* context, std::uint32_t requesterMuid);

    /** "JSONSchema": the schema of the request's resource id, {"status":404} when there is none. */
    virtual PropertyReplies handleJsonSchema (const Midi::MidiCi::HeaderProperties& header, Context* context, std::uint32_t requesterMuid);

    /** The schema text of a resource id; empty in the base. */
    virtual std::string getJsonSchema (const std::string& resourceId);

    /** The handler of a resource name, or null. */
    const ResourceHandler* findResourceHandler (const std::string& resource) const;

    /** Answers Get Property Data from the resource table: false for a resource that is not in
        it or that gives no reply. */
    bool answerFromResourceTable (const Midi::MidiCi::HeaderProperties& header, Context& context, PropertyReplies& replies,
                                  std::uint32_t requesterMuid) const;

    /** Splits `body` over as many chunks as both sides' System Exclusive limits need, `header`
        going with the first; both texts are left empty. Every chunk carries at least one body
        byte; a body that needs more than 16383 chunks is answered by {"status":413} alone. */
    PropertyReplies buildPropertyReplies (Context* context, std::uint32_t requesterMuid, std::string& header, std::string& body);

    /** Resets a payload to the MIDI-CI common header with the given sub-id and MUIDs (each
        clamped to 28 bits), with no header or property data. */
    static void makeMidiCiHeader (Midi::MidiCi::MidiCiPropertyExchangeMessagePayloadBase& payload, std::uint8_t subId2,
                                  std::int64_t sourceMuid, std::int64_t destinationMuid);

    /** The 13 bytes of an identity reply, without the System Exclusive start and end bytes. */
    void makeIdentityReply (std::vector<std::uint8_t>& reply, Context& context);

    /** The 29 bytes of a MIDI-CI Reply to Discovery, without start and end bytes. */
    static void makeDiscoveryReply (std::vector<std::uint8_t>& reply, Context& context, std::int64_t destinationMuid);

    //==============================================================================
    // Files and storage

    /** Free bytes for user files: the free space of the file system's "Internal" folder minus
        100 MiB; 0 for a missing folder or on any failure. */
    std::uint64_t getAvailableUserStorageSpace (std::int32_t volume) override;

    /** The user's share of `freeBytes`: what is left above 100 MiB. */
    static std::uint64_t userShareOfFreeSpace (std::uint64_t freeBytes) noexcept;

private:
    std::unordered_map<std::string, ResourceHandler> resourceHandlers;
    RankedMutex<std::mutex> preloadMutex { LockRank::soundDataPreload, "sound data preload" };
    std::atomic<std::int32_t> masterTuneCents { 0 };
    std::atomic<std::int32_t> aftertouchSource { 1 };
    bool soundDataPreloaded = false;
};

} // namespace Corvane
