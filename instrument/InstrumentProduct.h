#pragma once

#include "Performance/ProductBase.h"
#include "Utility/ProductIdentity.h"

#include <atomic>

namespace Corvane
{

/** The product of the headless instrument program. It identifies itself to clients with the
    model code that the editor's list of compatible instruments expects and a version that list
    accepts, and otherwise keeps the base's answers. */
class InstrumentProduct : public ProductBase
{
public:
    /** The name the instrument identifies as. */
    static constexpr const char* productName = ProductIdentity::productName;
    /** The model code that the editor compares with its list of compatible instruments. */
    static constexpr const char* modelCode = ProductIdentity::modelCode;
    /** The version the instrument reports. */
    static constexpr const char* productVersion = ProductIdentity::productVersion;

    /** Nothing of the product's own needs a process-wide singleton. */
    void initialiseSingletons() override;
    /** Selects again the performance selected last (the settings are read and the sound library
        is open by now). */
    void engineStarted (Context& context) override;
    /** Nothing of the product's own runs beside the engine. */
    void engineStopping (Context& context) override;
    /** The product's name. */
    std::string getProductName() override;
    /** The model code. */
    std::string getProductNameCode() override;
    /** The product's version. */
    std::string getProductVersion() override;
    /** The processor architecture of this machine. */
    std::string getSystemArchitecture() override;
    /** An empty settings object named "Instrument Settings". */
    std::unique_ptr<ServerObject> createProductSettings (Context& context) override;
    /** The name the instrument is announced under until "Server Name" holds one. */
    std::string getDefaultServerName (std::int32_t networkIpNode) override;
    /** An `InstrumentMainOutput`. */
    std::unique_ptr<MainOutputBase> createMainOutput (ProductContext& context) override;
    /** Sends the identity reply. */
    bool answerIdentityRequest (Context& context, std::vector<std::uint8_t>& reply) override;
    /** Sends the discovery reply. */
    bool answerDiscovery (Context& context, std::vector<std::uint8_t>& reply, std::uint32_t requesterMuid) override;
    /** Answers from the resource table. */
    bool getPropertyData (const Midi::MidiCi::HeaderProperties& header, Context& context, PropertyReplies& replies,
                          std::uint32_t requesterMuid) override;
    /** "start" subscribes the requester to a resource of the table under a new id, "end" ends a
        subscription of its own; anything else is declined. */
    bool handleSubscriptionInquiry (const Midi::MidiCi::HeaderProperties& header, const std::string& command,
                                    const std::string& subscribeId, Context& context,
                                    Midi::MidiCi::MidiCiPropertyExchangeMessagePayloadBase& reply, std::uint32_t requesterMuid) override;
    /** Keeps nothing per subscription: nothing to forget. */
    void subscriptionEnded (Context& context, const std::string& resource) override;
    /** The instrument's family number. */
    std::uint16_t getFamilyId() override;
    /** The instrument's model number. */
    std::uint16_t getModelId() override;
    /** This machine keeps no calibration data: answers no bytes. */
    void getCalibrationData (std::string& bytes) override;
    /** This machine keeps no calibration data: always throws std::runtime_error. */
    void setCalibrationData (const std::string& bytes) override;
    /** `performancePoolLimit`: a long session of saves and selections keeps no more than that
        many performances in memory. */
    std::int32_t getPerformancePoolLimit() override;

    /** Performances kept in the pool, in use or idle, before the least recently used idle one goes. */
    static constexpr std::int32_t performancePoolLimit = 32;

private:
    std::atomic<std::int32_t> nextSubscription { 1 };
};

} // namespace Corvane
