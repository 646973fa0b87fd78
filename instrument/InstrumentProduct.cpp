/*
 * Answers the questions the engine and MIDI-CI clients put to the product. Names, ids and limits
 * are constants, and the identity, discovery and property answers are built by inherited helpers.
 * Subscriptions are the one part with state of its own: a rising counter makes the ids, while the
 * context's subscription manager holds the entries. The replying methods return true once the
 * reply is filled in, and false leaves the inquiry declined.
 */
#include "InstrumentProduct.h"

#include "InstrumentMainOutput.h"
#include "MIDI/MidiCiJson.h"
#include "Object/ServerObject.h"
#include "System/Context.h"

#include <Poco/Environment.h>

#include <stdexcept>

namespace Corvane
{

void InstrumentProduct::initialiseSingletons() {}
void InstrumentProduct::engineStarted (Context& context) { selectLastPerformance (context); }
void InstrumentProduct::engineStopping (Context&) {}
std::string InstrumentProduct::getProductName() { return productName; }
std::string InstrumentProduct::getProductNameCode() { return modelCode; }
std::string InstrumentProduct::getProductVersion() { return productVersion; }
std::string InstrumentProduct::getSystemArchitecture() { return Poco::Environment::osArchitecture(); }

std::unique_ptr<ServerObject> InstrumentProduct::createProductSettings (Context&)
{
    return std::make_unique<ServerObject> ("Instrument Settings");
}

std::string InstrumentProduct::getDefaultServerName (std::int32_t)
{
    // The network node is ignored, so instruments on different nodes start out with the same name.
    return ProductIdentity::instrumentName;
}

std::unique_ptr<MainOutputBase> InstrumentProduct::createMainOutput (ProductContext& context)
{
    return std::make_unique<InstrumentMainOutput> (context);
}

bool InstrumentProduct::answerIdentityRequest (Context& context, std::vector<std::uint8_t>& reply)
{
    makeIdentityReply (reply, context);
    return true;
}

bool InstrumentProduct::answerDiscovery (Context& context, std::vector<std::uint8_t>& reply, std::uint32_t requesterMuid)
{
    makeDiscoveryReply (reply, context, requesterMuid);
    return true;
}

bool InstrumentProduct::getPropertyData (const Midi::MidiCi::HeaderProperties& header, Context& context, PropertyReplies& replies,
                                         std::uint32_t requesterMuid)
{
    return answerFromResourceTable (header, context, replies, requesterMuid);
}

bool InstrumentProduct::handleSubscriptionInquiry (const Midi::MidiCi::HeaderProperties& header, const std::string& command,
                                                   const std::string& subscribeId, Context& context,
                                                   Midi::MidiCi::MidiCiPropertyExchangeMessagePayloadBase& reply,
                                                   std::uint32_t requesterMuid)
{
    auto& subscriptions = context.getMidiCiSubscriptionManager();
    // The id the reply will carry: a new one for "start" (sub1 first, then sub2), the requester's
    // own for "end". The counter is atomic, so simultaneous inquiries still get different ids.
    std::string id;
    // A "start" for a resource without a handler fails this test and the "end" test too, so it is
    // declined before an id is used up.
    if (command == "start" && findResourceHandler (header.resource) != nullptr)
    {
        // Subscribers hear a notify whenever the current performance changes.
        id = "sub" + std::to_string (nextSubscription++);
        subscriptions.registerSubscription (id, requesterMuid, false, header.resource);
    }
    else if (command == "end" && subscriptions.hasSubscription (subscribeId))
    {
        id = subscribeId;
        subscriptions.unregisterSubscription (id);
    }
    else
        return false;

    // Reached only after a subscription was added or removed; a declined inquiry returns earlier
    // with the reply untouched.
    makeMidiCiHeader (reply, 0x39, context.getMidiCiDeviceManager().getMuid(), requesterMuid);
    reply.setHeader (Midi::MidiCi::MidiCiJson::makeSubscriptionReplyHeader (id, 200));
    reply.setChunkNumbers (1, 1);
    return true;
}

void InstrumentProduct::subscriptionEnded (Context&, const std::string&) {}

std::int32_t InstrumentProduct::getPerformancePoolLimit() { return performancePoolLimit; }

std::uint16_t InstrumentProduct::getFamilyId() { return 1; }
std::uint16_t InstrumentProduct::getModelId() { return 1; }

void InstrumentProduct::getCalibrationData (std::string& bytes)
{
    // Drops whatever the caller's string held, so old bytes can't pass for calibration data.
    bytes.clear();
}

void InstrumentProduct::setCalibrationData (const std::string&)
{
    // Returning normally would let the caller believe the data was stored.
    throw std::runtime_error ("This instrument keeps no calibration data");
}

} // namespace Corvane
