#pragma once

// The product of the tests that build instrument-side roots. Header-only, because only the suites
// that link the model may include it.

#include "Mixer/MainOutputBase.h"
#include "Object/ServerObject.h"
#include "Performance/ProductBase.h"

#include <memory>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** A product with the base's defaults and plain answers for what the base leaves open. */
class TestProduct : public Corvane::ProductBase
{
public:
    void initialiseSingletons() override {}
    std::string getProductName() override { return "Test Product"; }
    std::string getSystemArchitecture() override { return "test"; }
    std::unique_ptr<Corvane::ServerObject> createProductSettings (Corvane::Context&) override
    {
        return std::make_unique<Corvane::ServerObject> ("Test Settings");
    }
    std::unique_ptr<Corvane::MainOutputBase> createMainOutput (Corvane::ProductContext&) override { return nullptr; }
    bool answerIdentityRequest (Corvane::Context& context, std::vector<std::uint8_t>& reply) override
    {
        makeIdentityReply (reply, context);
        return true;
    }
    bool answerDiscovery (Corvane::Context& context, std::vector<std::uint8_t>& reply, std::uint32_t requesterMuid) override
    {
        makeDiscoveryReply (reply, context, requesterMuid);
        return true;
    }
    bool getPropertyData (const Corvane::Midi::MidiCi::HeaderProperties& header, Corvane::Context& context,
                          PropertyReplies& replies, std::uint32_t requesterMuid) override
    {
        return answerFromResourceTable (header, context, replies, requesterMuid);
    }
    std::uint16_t getFamilyId() override { return familyId; }
    std::uint16_t getModelId() override { return 2; }
    void getCalibrationData (std::string& bytes) override { bytes = calibration; }
    void setCalibrationData (const std::string& bytes) override { calibration = bytes; }

    std::string calibration;
    std::uint16_t familyId = 1;
};
} // namespace CorvaneTest
